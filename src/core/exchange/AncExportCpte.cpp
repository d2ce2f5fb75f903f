/*
 * Implements the account export shared by the text formats. Free helpers format dates and amounts
 * and validate the dialog's choices, while AncExportCpte runs one query over the account's
 * operations and hands each row to the format's EcrireOperation. Lines gather in m_tampon and
 * reach the device in blocks of about 64 KiB; the first failed write latches m_erreur, after which
 * nothing more is written. The progress callback is polled before each row, and a false answer
 * latches m_annule. ExporteFichier wraps Exporte in a QSaveFile, so the target is replaced only
 * after a complete, committed write.
 */
#include "exchange/AncExportCpte.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "dossier/Dossier.h"
#include "store/Database.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <cmath>

namespace {

// Threshold for flushing the queued lines. The check follows the append, so a block can exceed it
// by up to one line.
constexpr qsizetype kTailleBloc = 64 * 1024;

QString TitreExport() {
    return QStringLiteral("Exporter les opérations bancaires");
}

ContenuMessage Message(const QString& titre, const QString& instruction, const QString& texte) {
    ContenuMessage message;
    message.titre = titre;
    message.instruction = instruction;
    message.texte = texte;
    return message;
}

// Zero-padded to at least `largeur` digits; wider values keep all their digits (day 12 with width
// 1 stays "12").
QString Chiffres(int valeur, int largeur) {
    return QStringLiteral("%1").arg(valeur, largeur, 10, QLatin1Char('0'));
}

// Uses canonical paths for existing files, so symbolic links and "." or ".." resolve to the same
// target. A file not yet on disk falls back to its absolute path.
bool MemeFichier(const QString& a, const QString& b) {
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    const QString ca = fa.exists() ? fa.canonicalFilePath() : fa.absoluteFilePath();
    const QString cb = fb.exists() ? fb.canonicalFilePath() : fb.absoluteFilePath();
    return ca == cb;
}

} // namespace

QString FormateDateExport(const QDate& date, const QString& format) {
    if (!date.isValid())
        return {};
    const QString motif = format.toUpper();
    QString texte;
    qsizetype i = 0;
    while (i < motif.size()) {
        const QChar c = motif[i];
        qsizetype n = 1;
        // Measures the run of identical characters. "DD/MM/YYYY" gives the runs D×2, '/'×1, M×2,
        // '/'×1 and Y×4.
        while (i + n < motif.size() && motif[i + n] == c)
            ++n;
        if (c == u'D')
            texte += Chiffres(date.day(), n >= 2 ? 2 : 1);
        else if (c == u'M')
            texte += Chiffres(date.month(), n >= 2 ? 2 : 1);
        else if (c == u'Y')
            texte += n >= 3 ? Chiffres(((date.year() % 10000) + 10000) % 10000, 4)
                            : Chiffres(((date.year() % 100) + 100) % 100, 2);
        else
            texte += QString(n, format[i]);
        i += n;
    }
    return texte;
}

QString FormateMontantExport(double montant, QChar separateurDecimal) {
    if (!std::isfinite(montant))
        return {};
    // -0.0 compares equal to 0.0, so this assignment turns it into positive zero and the text
    // becomes "0".
    if (montant == 0.0)
        montant = 0.0; // no "-0"
    // 'g' with 15 significant digits gives the shortest form without trailing zeros (12.5 gives
    // "12.5"). It switches to an exponent only for very large or very small magnitudes.
    QString texte = QString::number(montant, 'g', 15);
    if (texte.contains(u'e')) {
        // Outside the range 'g' writes without an exponent: fixed notation with 15 significant digits.
        const int exposant = int(std::floor(std::log10(std::fabs(montant))));
        texte = QString::number(montant, 'f', std::max(0, 14 - exposant));
        // Trims only when a decimal point exists, so the zeros of an integer such as
        // "100000000000000000000" stay.
        if (texte.contains(u'.')) {
            while (texte.endsWith(u'0'))
                texte.chop(1);
            if (texte.endsWith(u'.'))
                texte.chop(1);
        }
    }
    // QString::number always writes '.', so the separator is swapped only after the trimming above
    // has used it.
    texte.replace(u'.', separateurDecimal);
    return texte;
}

QString PremiereLigneTexte(const QString& texte) {
    // Stops at the first CR or LF; a text starting with a break gives an empty result.
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] == u'\r' || texte[i] == u'\n')
            return texte.left(i);
    }
    return texte;
}

QStringList SeparateursDecimauxExport() {
    return {QStringLiteral("."), QStringLiteral(",")};
}

bool FormatDateExportValide(const QString& format) {
    const QString motif = format.toUpper();
    const qsizetype n = motif.size();
    QString parties;
    qsizetype i = 0;
    while (i < n) {
        const QChar lettre = motif[i];
        // Refuses any character other than D, M or Y at the start of a part, and any letter
        // already seen. "DD//MM" fails at the second '/'.
        if ((lettre != u'D' && lettre != u'M' && lettre != u'Y') || parties.contains(lettre))
            return false;
        qsizetype longueur = 1;
        while (i + longueur < n && motif[i + longueur] == lettre)
            ++longueur;
        // Y runs must be exactly 2 or 4 letters long; D and M runs must be 1 or 2.
        if (lettre == u'Y' ? (longueur != 2 && longueur != 4) : longueur > 2)
            return false;
        parties += lettre;
        i += longueur;
        // Skips at most one separator after a part. A separator that ends the pattern is refused:
        // "DD/MM/YYYY/" fails here.
        if (i < n && QStringLiteral("/-.' ").contains(motif[i]) && ++i == n)
            return false;
    }
    // All three parts are required, so "DD/MM" is refused.
    return parties.size() == 3;
}

ContenuMessage MessageEcritureExport(const QString& chemin) {
    return Message(
        TitreExport(), QStringLiteral("Impossible d'écrire le fichier '%1'").arg(chemin),
        QStringLiteral("Vérifiez que le répertoire est valide, que le disque dispose de suffisamment "
                       "d'espace libre et qu'il n'est pas protégé en écriture."));
}

Verdict<ChampExport> ControleExport(TdmDossier& dossier, const ParametresExport& parametres,
                                    const QString& cheminFichier) {
    // Checks run in the dialog's order and the first failure wins, so only one field receives the
    // focus.
    if (parametres.codeCompte <= 0 || !dossier.dmComptes().RechercheCompte(parametres.codeCompte))
        return Verdict<ChampExport>::rejet(
            ChampExport::Compte,
            Message(
                TitreExport(), QStringLiteral("Sélectionner le compte dans la liste"),
                QStringLiteral("Choisissez le compte dont il faut exporter les opérations bancaires dans la "
                               "liste déroulante")));
    if (cheminFichier.trimmed().isEmpty())
        return Verdict<ChampExport>::rejet(
            ChampExport::Fichier,
            Message(
                TitreExport(), QStringLiteral("Nom de fichier d'export incorrect"),
                QStringLiteral("Le nom du fichier d'exportation n'est pas indiqué ou est incorrect. Vérifiez "
                               "s'il y'a lieu l'existence du répertoire")));
    // A missing bound skips the order check, and equal dates pass.
    if (parametres.du.isValid() && parametres.au.isValid() && parametres.au < parametres.du)
        return Verdict<ChampExport>::rejet(
            ChampExport::Periode,
            Message(QStringLiteral("Choisir la période"),
                    QStringLiteral("La plage de date saisie est incorrecte"),
                    QStringLiteral(
                        "La date de fin de la plage de dates doit être postérieure à la date de début. "
                        "Entrez une date de début et une date de fin ou sélectionnez une plage de dates "
                        "prédéfinie dans la liste déroulante")));
    if (!SeparateursDecimauxExport().contains(QString(parametres.separateurDecimal)))
        return Verdict<ChampExport>::rejet(
            ChampExport::SeparateurDecimal,
            Message(TitreExport(), QStringLiteral("Séparateur décimal incorrect"),
                    QStringLiteral("Les montants s'exportent avec un point ou une virgule pour séparateur "
                                   "décimal. Choisissez l'un des deux dans la liste déroulante.")));
    if (!FormatDateExportValide(parametres.formatDate))
        return Verdict<ChampExport>::rejet(
            ChampExport::FormatDate,
            Message(TitreExport(), QStringLiteral("Le format de date saisi est invalide"),
                    QStringLiteral("Le format des dates contient le jour (DD ou D), le mois (MM ou M) et "
                                   "l'année (YYYY ou YY), une fois chacun, séparés au plus par l'un des "
                                   "caractères / - . ' ou un espace. Choisissez un format dans la liste "
                                   "déroulante.")));
    return Verdict<ChampExport>::accord();
}

// Adds a condition only for a valid bound. The binding lambda in Exporte must bind exactly the
// same parameters.
QString AncExportCpte::ConditionPeriode(const ParametresExport& parametres) {
    QString condition;
    if (parametres.du.isValid())
        condition += QStringLiteral(" AND DateOperation >= :Du");
    if (parametres.au.isValid())
        condition += QStringLiteral(" AND DateOperation <= :Au");
    return condition;
}

void AncExportCpte::EcrireEntete() {}
void AncExportCpte::EcrirePied() {}

bool AncExportCpte::avance(int faites) {
    // Once cancelled, the export stays cancelled without calling the callback again. Without a
    // callback, it never cancels.
    if (!m_annule && m_progression && !m_progression(faites, m_total))
        m_annule = true;
    return !m_annule;
}

void AncExportCpte::EcritLigne(const QString& ligne) {
    m_tampon += ligne.toUtf8();
    m_tampon += "\r\n";
    // Flushes when the queue reaches kTailleBloc. A write error is kept in m_erreur, and Exporte's
    // loop stops on it.
    if (m_tampon.size() >= kTailleBloc)
        vide();
}

bool AncExportCpte::vide() {
    // After a failed write nothing more is written; later calls just report the failure again.
    if (m_erreur)
        return false;
    // A short write counts as a failure. The queue is cleared either way.
    if (!m_tampon.isEmpty() && m_sortie->write(m_tampon) != m_tampon.size())
        m_erreur = true;
    m_tampon.clear();
    return !m_erreur;
}

ResultatExport AncExportCpte::Exporte(TdmDossier& dossier, const ParametresExport& parametres,
                                      QIODevice& sortie, const ProgressionExport& progression) {
    // Every field is reset so one object can run several exports in turn. m_db points at this
    // dossier's connection for the format's own reads.
    m_parametres = parametres;
    m_progression = progression;
    m_total = 0;
    m_annule = false;
    m_sortie = &sortie;
    m_tampon.clear();
    m_erreur = false;
    ResultatExport resultat;
    m_db = &dossier.db();
    Database& db = *m_db;
    const QString devise = dossier.dmComptes().DonneDeviseCompte(parametres.codeCompte);

    // The same FROM/WHERE tail serves the count and the select, so the progress total matches the
    // rows read. IFNULL keeps operations with no state, which a plain <> against NULL would drop.
    const QString condition =
        QStringLiteral(" FROM Operations WHERE CodeCompte = :CodeCompte") + ConditionPeriode(parametres) +
        (ExporteAnnulees() ? QString() : QStringLiteral(" AND IFNULL(EtatOperation, -1) <> :Annulee"));
    const auto lie = [&](Statement& st) {
        st.bind(":CodeCompte", parametres.codeCompte);
        if (!ExporteAnnulees())
            st.bind(":Annulee", ETAT_ANNULEE);
        if (parametres.du.isValid())
            st.bind(":Du", parametres.du);
        if (parametres.au.isValid())
            st.bind(":Au", parametres.au);
    };
    // The count runs only when a callback watches; otherwise m_total stays 0.
    if (m_progression) {
        Statement compte = db.prepare(QStringLiteral("SELECT COUNT(*)") + condition);
        lie(compte);
        m_total = compte.next() ? compte.getInt(0) : 0;
    }
    Statement st = db.prepare(
        QStringLiteral(
            "SELECT CodeOperation, CodeCompte, CodeVentilation, NombreLignesVentilation, DateDebit, "
            "Commentaires, LibelleTiers, NumeroCheque, ModePaiement, MontantDeviseCompte, SensOperation, "
            "EtatOperation, DateOperation") +
        condition + QStringLiteral(" ORDER BY DateOperation, CodeOperation"));
    lie(st);

    // A write error stops the loop before the callback. avance is asked before each row and once
    // more before the read that ends the loop, so the callback sees every count from 0 to n.
    while (!m_erreur && avance(resultat.nombreOperations) && st.next()) {
        // The header goes out with the first row only, so an empty selection writes nothing at
        // all.
        if (resultat.nombreOperations == 0)
            EcrireEntete();
        OperationExportee o;
        o.codeOperation = st.getInt(0);
        o.codeCompte = st.getInt(1);
        o.codeVentilation = st.getInt(2);
        o.nombreLignesVentilation = st.getInt(3);
        o.dateDebit = st.getDate(4);
        o.commentaires = st.getText(5);
        o.libelleTiers = st.getText(6);
        o.numeroCheque = st.getText(7);
        o.modePaiement = st.getText(8);
        o.montantDeviseCompte = st.getDouble(9);
        o.sensOperation = st.getInt(10);
        o.codeDeviseCompte = devise;
        o.etatOperation = st.getOptionalInt(11);
        o.dateOperation = st.getDate(12);
        EcrireOperation(o);
        ++resultat.nombreOperations;
    }
    st.reset();
    // A cancel returns without the footer or the final flush. The device holds only the blocks
    // already flushed.
    if (m_annule) {
        resultat.annule = true;
        return resultat;
    }
    if (resultat.nombreOperations > 0 && !m_erreur)
        EcrirePied();
    // Final flush of the last partial block. The name appears in the message only when the device
    // is a file.
    if (!vide()) {
        const auto* fichier = qobject_cast<const QFileDevice*>(&sortie);
        resultat.refus = Refus{MessageEcritureExport(fichier ? fichier->fileName() : QString())};
        return resultat;
    }
    return resultat;
}

ResultatExport AncExportCpte::ExporteFichier(TdmDossier& dossier, const ParametresExport& parametres,
                                             const QString& chemin, const ProgressionExport& progression) {
    ResultatExport echec;
    echec.refus = Refus{MessageEcritureExport(chemin)};
    const QString dossierOuvert = dossier.chemin();
    // Refuses the open dossier's file and its -wal and -shm files, whose replacement would
    // overwrite the open database.
    if (!dossierOuvert.isEmpty() &&
        (MemeFichier(chemin, dossierOuvert) || MemeFichier(chemin, dossierOuvert + QStringLiteral("-wal")) ||
         MemeFichier(chemin, dossierOuvert + QStringLiteral("-shm"))))
        return echec;
    // The save ends with a rename, which would put a regular file in place of a device or a FIFO.
    if (const QFileInfo cible(chemin); cible.exists() && !cible.isFile()) {
        echec.refus = Refus{Message(
            TitreExport(), QStringLiteral("'%1' n'est pas un fichier ordinaire").arg(chemin),
            QStringLiteral("Les opérations s'exportent dans un fichier ordinaire, nouveau ou à remplacer, et "
                           "non dans un dossier, un périphérique ou un tube. Choisissez un autre nom de "
                           "fichier."))};
        return echec;
    }
    QSaveFile fichier(chemin);
    // Unbuffered: every block then reaches the file in a write whose count is checked, whereas an
    // error of the flush that commit() makes itself would be lost and the file renamed in place.
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return echec;
    ResultatExport resultat = Exporte(dossier, parametres, fichier, progression);
    // cancelWriting discards the temporary file, so an existing target keeps its content.
    if (resultat.annule) {
        fichier.cancelWriting();
        return resultat;
    }
    // commit() renames the temporary file onto the target. Any refusal from Exporte is replaced by
    // the write message naming `chemin`.
    if (!resultat.reussi() || !fichier.commit()) {
        fichier.cancelWriting();
        return echec;
    }
    resultat.message = Message(
        TitreExport(), QStringLiteral("Export terminé"),
        QStringLiteral("Les opérations sélectionnées ont été exportées dans le fichier '%1'").arg(chemin));
    return resultat;
}
