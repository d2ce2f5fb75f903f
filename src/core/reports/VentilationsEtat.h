#pragma once

#include <QString>
#include <unordered_map>
#include <vector>

class Database;

// The category of a split line as the reports print it, in SQL over Categories aliased C.
extern const char* const kLibelleCategorieEtat;

// A split line under a line of a report (an operation or a scheduled operation).
struct LigneVentilationEtat {
    QString categorie; // "Parent : Sous-catégorie" for a sub-category
    int sens = 0;
    double montant = 0.0; // in the account's currency
    QString commentaires;
};

// The split lines of a report's lines, read only when one is drawn, by blocks of lines, so that a
// report opens on its first page without reading the split lines of every line.
class VentilationsEtat {
public:
    // No split line at all.
    VentilationsEtat() = default;
    // Line i has nombres[i] split lines under the key codesVentilation[i] (0: none). The database
    // must outlive this object.
    VentilationsEtat(Database& db, std::vector<int> codesVentilation, std::vector<int> nombres);

    // The split lines of line i, as counted (0 without any).
    int nombre(int ligne) const;
    // One of them; an empty line when the dossier holds fewer than counted.
    const LigneVentilationEtat& ligne(int ligne, int rang) const;

private:
    void litBloc(std::size_t bloc) const;

    Database* m_db = nullptr;
    std::vector<int> m_codesVentilation;
    std::vector<int> m_nombres;
    mutable std::vector<bool> m_blocsLus;
    mutable std::unordered_map<int, std::vector<LigneVentilationEtat>> m_lignes;
};
