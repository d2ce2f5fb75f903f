/*
 * Writes the account export as delimited text, one line of thirteen fields per operation. Each
 * field goes through Champ with the chosen separator, and the fields are joined with that
 * separator. ControleSeparateur judges a separator on its own. On refusal it names the separator
 * field and returns one message that points the person to the proposed list.
 */
#include "exchange/ExportCpteCsv.h"

namespace {

ContenuMessage MessageSeparateur() {
    ContenuMessage message;
    message.titre = QStringLiteral("Exporter les opérations bancaires");
    message.instruction = QStringLiteral("Séparateur de colonnes incorrect");
    // The limit in the text is taken from LONGUEUR_SEPARATEUR_MAXIMUM, so the message follows the
    // constant.
    message.texte = QStringLiteral("Le séparateur de colonnes ne peut être ni vide, ni compter plus de %1 "
                                   "caractères, ni contenir de guillemet ou de retour à la ligne. Choisissez "
                                   "un séparateur dans la liste déroulante.")
                        .arg(LONGUEUR_SEPARATEUR_MAXIMUM);
    return message;
}

} // namespace

QStringList ExportCpteCsv::SeparateursProposes() {
    return {QStringLiteral("|"),  QStringLiteral(";"), QStringLiteral("!"), QStringLiteral("#"),
            QStringLiteral("*"),  QStringLiteral("%"), QStringLiteral(","), QStringLiteral(":"),
            QStringLiteral("!!"), QStringLiteral("?"), QStringLiteral("~")};
}

Verdict<ChampExport> ExportCpteCsv::ControleSeparateur(const QString& separateur) {
    // One message serves every cause of refusal. A five-character separator passes, and a
    // six-character one is refused.
    if (separateur.isEmpty() || separateur.size() > LONGUEUR_SEPARATEUR_MAXIMUM ||
        separateur.contains(u'"') || separateur.contains(u'\r') || separateur.contains(u'\n'))
        return Verdict<ChampExport>::rejet(ChampExport::SeparateurColonne, MessageSeparateur());
    return Verdict<ChampExport>::accord();
}

// Returns the value untouched when nothing in it could be mistaken for a separator or a quote. For
// example, with ";" the value a;"b" becomes "a;""b""".
QString ExportCpteCsv::Champ(const QString& valeur, const QString& separateur) {
    if (!valeur.contains(separateur) && !valeur.contains(u'"') && !valeur.contains(u'\r') &&
        !valeur.contains(u'\n'))
        return valeur;
    QString champ = valeur;
    champ.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + champ + QLatin1Char('"');
}

void ExportCpteCsv::EcrireOperation(const OperationExportee& o) {
    // The field order is fixed. The eleventh field is always empty, an operation without a state
    // leaves the fourth empty, and the comments go through PremiereLigneTexte.
    const QStringList champs = {
        QString::number(o.codeOperation),
        QString::number(o.codeCompte),
        Date(o.dateOperation),
        o.etatOperation ? QString::number(*o.etatOperation) : QString(),
        o.codeDeviseCompte,
        QString::number(o.sensOperation),
        Montant(o.montantDeviseCompte),
        o.modePaiement,
        o.numeroCheque,
        o.libelleTiers,
        QString(),
        PremiereLigneTexte(o.commentaires),
        Date(o.dateDebit),
    };
    QString ligne;
    // The separator goes only between fields, never after the last one, so each line holds twelve
    // separators even when its last fields are empty.
    for (qsizetype i = 0; i < champs.size(); ++i) {
        if (i > 0)
            ligne += m_separateur;
        ligne += Champ(champs[i], m_separateur);
    }
    EcritLigne(ligne);
}
