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
    return texte.trimmed().isEmpty();
}

} // namespace

void ExportCpteQif::Prepare(Database& db, const ParametresExport& parametres) {
    m_ventilations.clear();
    if (!m_categories)
        return;
    Statement st = db.prepare(
        QStringLiteral(
            "SELECT V.CodeVentilation, C.LibelleCategorie, C.SousCategorie, C.LibelleCategorieParente, "
            "V.SensVentilation, V.MontantDeviseCompte, V.Commentaires FROM Ventilation V "
            "INNER JOIN Categories C ON C.CodeCategorie = V.CodeCategorie "
            "WHERE V.CodeVentilation IN (SELECT CodeVentilation FROM Operations "
            "WHERE CodeCompte = :CodeCompte AND CodeVentilation > 0 AND NombreLignesVentilation > 0") +
        ConditionPeriode(parametres) + QStringLiteral(") ORDER BY V.CodeVentilation, V.NumeroLigne"));
    st.bind(":CodeCompte", parametres.codeCompte);
    if (parametres.du.isValid())
        st.bind(":Du", parametres.du);
    if (parametres.au.isValid())
        st.bind(":Au", parametres.au);
    while (st.next()) {
        LigneQif ligne;
        const QString libelle = st.getText(1);
        const QString parent = st.getText(3);
        ligne.categorie =
            st.getInt(2) == 1 && !parent.isEmpty() ? parent + QStringLiteral(" : ") + libelle : libelle;
        const double montant = st.getDouble(5);
        ligne.montant = st.getInt(4) == 1 ? -montant : montant;
        ligne.commentaires = st.getText(6);
        m_ventilations[st.getInt(0)].push_back(std::move(ligne));
    }
}

void ExportCpteQif::EcrireEntete() {
    EcritLigne(QStringLiteral("!Type:Bank"));
}

void ExportCpteQif::EcrireOperation(const OperationExportee& o) {
    EcritLigne(QLatin1Char('D') + Date(o.dateOperation));
    EcritLigne(QLatin1Char('T') +
               Montant(o.sensOperation == 1 ? -o.montantDeviseCompte : o.montantDeviseCompte));
    if (o.etatOperation == ETAT_POINTEE)
        EcritLigne(QStringLiteral("C*"));
    if (!Blanc(o.modePaiement))
        EcritLigne(QLatin1Char('N') + SurUneLigne(o.modePaiement.trimmed()));
    if (!Blanc(o.libelleTiers))
        EcritLigne(QLatin1Char('P') + SurUneLigne(o.libelleTiers));
    if (m_categories && o.nombreLignesVentilation > 0) {
        const auto lignes = m_ventilations.find(o.codeVentilation);
        if (lignes != m_ventilations.end()) {
            for (const LigneQif& ligne : lignes->second) {
                EcritLigne(QLatin1Char('S') + SurUneLigne(ligne.categorie));
                EcritLigne(QLatin1Char('$') + Montant(ligne.montant));
                if (!Blanc(ligne.commentaires))
                    EcritLigne(QLatin1Char('E') + SurUneLigne(ligne.commentaires));
            }
        }
    }
    if (!Blanc(o.commentaires))
        EcritLigne(QLatin1Char('M') + PremiereLigneTexte(o.commentaires));
    EcritLigne(QStringLiteral("^"));
}
