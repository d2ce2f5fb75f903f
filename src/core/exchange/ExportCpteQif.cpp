/*
 * Writes the account export in QIF: a bank type header, then one record per operation made of
 * tagged lines and ended by "^". When categories are exported and the operation has split lines,
 * Ventilations reads them from the database in their stored order. They are then written as S, $
 * and, when there is a comment, E lines. Values that may hold line breaks pass through
 * SurUneLigne, so each value stays on its tagged line.
 */
#include "exchange/ExportCpteQif.h"

#include "accounts/LibOperations.h"
#include "store/Database.h"

namespace {

// The value on one line: each line break becomes a blank.
QString SurUneLigne(const QString& texte) {
    QString ligne = texte;
    for (QChar& c : ligne) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return ligne;
}

bool Blanc(const QString& texte) {
    // A value of blanks only counts as empty, so it writes no tagged line at all.
    return texte.trimmed().isEmpty();
}

} // namespace

std::vector<ExportCpteQif::LigneQif> ExportCpteQif::Ventilations(int codeVentilation) {
    std::vector<LigneQif> lignes;
    Statement st = db().prepare(
        "SELECT C.LibelleCategorie, C.SousCategorie, C.LibelleCategorieParente, V.SensVentilation, "
        "V.MontantDeviseCompte, V.Commentaires FROM Ventilation V "
        "INNER JOIN Categories C ON C.CodeCategorie = V.CodeCategorie "
        "WHERE V.CodeVentilation = :CodeVentilation ORDER BY V.NumeroLigne");
    st.bind(":CodeVentilation", codeVentilation);
    while (st.next()) {
        LigneQif ligne;
        const QString libelle = st.getText(0);
        const QString parent = st.getText(2);
        // A sub-category whose parent label is empty falls back to its bare label.
        ligne.categorie =
            st.getInt(1) == 1 && !parent.isEmpty() ? parent + QStringLiteral(" : ") + libelle : libelle;
        const double montant = st.getDouble(4);
        // Direction 1 negates the stored amount, the same rule the T line applies to the whole
        // operation.
        ligne.montant = st.getInt(3) == 1 ? -montant : montant;
        ligne.commentaires = st.getText(5);
        lignes.push_back(std::move(ligne));
    }
    return lignes;
}

void ExportCpteQif::EcrireEntete() {
    EcritLigne(QStringLiteral("!Type:Bank"));
}

void ExportCpteQif::EcrireOperation(const OperationExportee& o) {
    EcritLigne(QLatin1Char('D') + Date(o.dateOperation));
    EcritLigne(QLatin1Char('T') +
               Montant(o.sensOperation == 1 ? -o.montantDeviseCompte : o.montantDeviseCompte));
    // Only the cleared state writes a C line; every other state writes none.
    if (o.etatOperation == ETAT_POINTEE)
        EcritLigne(QStringLiteral("C*"));
    if (!Blanc(o.modePaiement))
        EcritLigne(QLatin1Char('N') + SurUneLigne(o.modePaiement.trimmed()));
    if (!Blanc(o.libelleTiers))
        EcritLigne(QLatin1Char('P') + SurUneLigne(o.libelleTiers));
    // Both values are checked, so a split code without lines, or a line count without a code,
    // writes no split at all.
    if (m_categories && o.nombreLignesVentilation > 0 && o.codeVentilation > 0) {
        for (const LigneQif& ligne : Ventilations(o.codeVentilation)) {
            EcritLigne(QLatin1Char('S') + SurUneLigne(ligne.categorie));
            EcritLigne(QLatin1Char('$') + Montant(ligne.montant));
            if (!Blanc(ligne.commentaires))
                EcritLigne(QLatin1Char('E') + SurUneLigne(ligne.commentaires));
        }
    }
    // The memo holds only what PremiereLigneTexte keeps of the comments, which is why it needs no
    // SurUneLigne.
    if (!Blanc(o.commentaires))
        EcritLigne(QLatin1Char('M') + PremiereLigneTexte(o.commentaires));
    EcritLigne(QStringLiteral("^"));
}
