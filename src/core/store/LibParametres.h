#pragma once

#include <QList>
#include <QString>
#include <optional>

class Database;

// The day counts of the preferences (reminders, backup delay) are typed on at most two digits.
inline constexpr int kLongueurNombreJours = 2;

// The dossier's preferences, loaded when it opens and written back when it closes.
struct Preferences {
    bool sauvegardeRappel = true;
    int sauvegardeDelai = 30;
    bool tbInfoNews = true;
    bool tbAnalyseExpress = true;
    bool tbSituationFinanciere = true;
    bool saisieAssistee = true;
    bool saisieLibVirAuto = true;
    bool saisieConfSupprOperation = true;
    bool saisieConfSupprEcheance = true;
    bool saisieConfDoublonCheque = true;
    bool echeancesRappelOuverture = true;
    int echeancesNbJoursAvantRappel = 3;
    bool differeesRappelOuverture = true;
    bool tachesRappelOuverture = true;
    int tachesNbJoursAvantRappel = 3;
    bool affichageContrevaleur = true;

    bool operator==(const Preferences&) const = default;
};

// One stored column of a grid layout: the field it shows and its width in pixels.
struct ColonneGrille {
    QString champ;
    int largeur = 0;
};

// The key/value store of the table Parametres. Keys are upper-cased before every read and write.
// Reads never fail (absent rows give the caller's default); writes throw DbError.
class TdmParametres final {
public:
    explicit TdmParametres(Database& db);

    Preferences preferences;

    void ChargeParametres();
    // Writes the preferences back when they differ from those loaded or last written.
    void EnregistreParametres();

    void FixeParametre(const QString& cle, const QString& libelle, std::optional<double> nombre,
                       const std::optional<QString>& texte);
    void FixeBooleen(const QString& cle, const QString& libelle, bool valeur);
    void FixeEntier(const QString& cle, const QString& libelle, int valeur);

    struct Valeur {
        std::optional<double> nombre;
        std::optional<QString> texte;
    };
    // The row of that key, or nothing when there is none.
    std::optional<Valeur> LitParametre(const QString& cle);
    bool LitBooleen(const QString& cle, bool defaut);
    int LitEntier(const QString& cle, int defaut);

    // Writes one row per column position (NOM_COL_00, NOM_COL_01 ...), in one transaction.
    void SauveDispositionGrille(const QString& nomGrille, const QList<ColonneGrille>& colonnes);
    // The stored layout for positions 0 .. nombreColonnes-1; a position without a row is empty.
    QList<std::optional<ColonneGrille>> LitDispositionGrille(const QString& nomGrille, int nombreColonnes);

private:
    Database& m_db;
    Preferences m_enregistrees;
};
