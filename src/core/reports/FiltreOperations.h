#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class Statement;

// What the report dialogs ask of the operations besides the period: states, directions, an
// amount range and a selection of accounts. Each empty criterion sets no condition.
struct FiltreOperations {
    QList<int> etats;                     // EtatOperation codes of the ticked boxes; empty: every state
    bool debits = false;                  // "Débits" ticked
    bool credits = false;                 // "Crédits" ticked; neither ticked: no condition on the direction
    std::optional<double> montantMinimum; // on MontantDeviseCompte, bounds included
    std::optional<double> montantMaximum;
    QList<int> comptes; // CodeCompte of the selected accounts; empty: every account

    // The analysis dialogs' defaults: cleared, uncleared and deferred operations, both directions.
    static FiltreOperations DefautAnalyses();
};

// A piece of SQL inserted into a query template. Its text is written by this program only (the
// constructors take no text); every value it needs travels as a bound parameter, so what a user
// types can change a value, never the statement.
class FragmentSql final {
public:
    using Valeur = std::variant<int, double, QString>;

    // "(1=1)": the condition that keeps everything.
    static FragmentSql Vrai();
    // " AND ..." conditions on the operations aliased O, one per criterion of the filter; empty
    // text when the filter keeps everything. Parameter names begin with ":Filtre".
    static FragmentSql ConditionsOperations(const FiltreOperations& filtre);

    const QString& texte() const { return m_texte; }
    // Binds the fragment's parameters to a statement whose text contains the fragment.
    void lie(Statement& st) const;

private:
    FragmentSql() = default;
    void ajoute(const char* texteFixe) { m_texte += QLatin1String(texteFixe); }
    QString parametre(const char* prefixe, Valeur valeur);

    QString m_texte;
    std::vector<std::pair<QByteArray, Valeur>> m_parametres;
};
