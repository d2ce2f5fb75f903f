/*
 * Turns the report filter into an SQL fragment and its parameters. ConditionsOperations appends
 * one condition per set criterion through parametre, which names each value and stores it. lie
 * later binds those stored values to the prepared statement, so the fragment's text and its
 * parameter list must reach the same statement.
 */
#include "reports/FiltreOperations.h"

#include "accounts/LibOperations.h"
#include "store/Database.h"

#include <set>

namespace {

// Longer lists of codes go as one text parameter: the engine accepts at most 999 parameters.
constexpr std::size_t kParametresEnListe = 200;

} // namespace

FiltreOperations FiltreOperations::DefautAnalyses() {
    FiltreOperations filtre;
    filtre.etats = {1, 0, 7};
    filtre.debits = true;
    filtre.credits = true;
    return filtre;
}

FragmentSql FragmentSql::Vrai() {
    FragmentSql f;
    f.ajoute(" (1=1) ");
    return f;
}

QString FragmentSql::parametre(const char* prefixe, Valeur valeur) {
    // The name ends with the count of parameters so far, which keeps names distinct across
    // prefixes: one state then both directions then a minimum give :FiltreEtat0, :FiltreSens1,
    // :FiltreSens2, :FiltreMinimum3.
    const QByteArray nom =
        QByteArray(":Filtre") + prefixe + QByteArray::number(qsizetype(m_parametres.size()));
    m_parametres.emplace_back(nom, std::move(valeur));
    return QString::fromLatin1(nom);
}

FragmentSql FragmentSql::ConditionsOperations(const FiltreOperations& filtre) {
    FragmentSql f;
    const auto liste = [&f](const char* colonne, const char* prefixe, const QList<int>& codes) {
        // The set drops duplicate codes and sorts them.
        const std::set<int> valeurs(codes.cbegin(), codes.cend());
        f.ajoute(" AND ");
        if (valeurs.size() > kParametresEnListe) {
            // Beyond the engine's limit on parameters: one text ",3,8,12," searched for ",code,".
            QString texte = QStringLiteral(",");
            for (int v : valeurs)
                texte += QString::number(v) + QLatin1Char(',');
            // Codes 3, 8 and 12 give ",3,8,12,". Wrapping the column as ",8," finds it, while
            // ",1," is not found, so code 1 does not match 12.
            f.ajoute("instr(");
            f.m_texte += f.parametre(prefixe, texte);
            f.ajoute(", ',' || ");
            f.ajoute(colonne);
            f.ajoute(" || ',') > 0");
            return;
        }
        QStringList noms;
        for (int v : valeurs)
            noms.append(f.parametre(prefixe, v));
        f.ajoute(colonne);
        f.m_texte += QStringLiteral(" IN (%1)").arg(noms.join(QStringLiteral(", ")));
    };
    if (!filtre.etats.isEmpty())
        liste("O.EtatOperation", "Etat", filtre.etats);
    // With both boxes ticked the query is still restricted to the two directions; with neither
    // ticked it gets no condition.
    if (filtre.debits && filtre.credits) {
        f.ajoute(" AND O.SensOperation IN (");
        f.m_texte += f.parametre("Sens", SENS_DEBIT) + QStringLiteral(", ") +
                     f.parametre("Sens", SENS_CREDIT) + QLatin1Char(')');
    } else if (filtre.debits || filtre.credits) {
        f.ajoute(" AND O.SensOperation = ");
        f.m_texte += f.parametre("Sens", filtre.debits ? SENS_DEBIT : SENS_CREDIT);
    }
    if (filtre.montantMinimum) {
        f.ajoute(" AND O.MontantDeviseCompte >= ");
        f.m_texte += f.parametre("Minimum", *filtre.montantMinimum);
    }
    if (filtre.montantMaximum) {
        f.ajoute(" AND O.MontantDeviseCompte <= ");
        f.m_texte += f.parametre("Maximum", *filtre.montantMaximum);
    }
    if (!filtre.comptes.isEmpty())
        liste("O.CodeCompte", "Compte", filtre.comptes);
    return f;
}

void FragmentSql::lie(Statement& st) const {
    for (const auto& [nom, valeur] : m_parametres)
        std::visit([&st, &nom](const auto& v) { st.bind(nom.constData(), v); }, valeur);
}
