/*
 * Lists the export formats offered in the save dialog and writes a paginated report to a file in
 * one of them, through a QSaveFile so that nothing appears under the target name until commit
 * succeeds. ExporteEtat wraps the caller's progression in a tracker that remembers a cancellation,
 * then dispatches on the format. PDF goes through TEtatPagine::imprime onto a QPdfWriter. HTML and
 * OpenDocument text are built in memory and then written, the workbook is written to a temporary
 * directory and then copied, and XML, CSV and plain text are streamed straight into the save file.
 * At the end a cancellation takes precedence over any failure, and an incomplete or short file is
 * discarded before commit. Echec turns a file device error into a French reason plus the system's
 * text.
 */
#include "edition/ExportEtat.h"

#include "edition/EcrituresEtat.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentWriter>

// Built once, on the first call, as a function-local static; the order of the entries is the order
// the save dialog shows its filters in.
const QList<DescriptionFormat>& FormatsExport() {
    static const QList<DescriptionFormat> formats = {
        {FormatExport::Pdf, QStringLiteral("Document PDF (*.pdf)"), QStringLiteral("pdf")},
        {FormatExport::Html, QStringLiteral("Page HTML (*.html *.htm)"), QStringLiteral("html")},
        {FormatExport::Tableur, QStringLiteral("Classeur Excel (*.xlsx)"), QStringLiteral("xlsx")},
        {FormatExport::Xml, QStringLiteral("Fichier XML (*.xml)"), QStringLiteral("xml")},
        {FormatExport::TexteRiche, QStringLiteral("Texte OpenDocument (*.odt)"), QStringLiteral("odt")},
        {FormatExport::Csv, QStringLiteral("Fichier CSV séparé par des points-virgules (*.csv)"),
         QStringLiteral("csv")},
        {FormatExport::Texte, QStringLiteral("Texte brut (*.txt)"), QStringLiteral("txt")},
    };
    return formats;
}

namespace {

// `details` always carries the device's own errorString. Open and permission errors say the file
// cannot be created, write and resource errors point at a full disk, and every other error kind
// gets the generic sentence.
ResultatExport Echec(const QFileDevice& fichier, const QString& chemin) {
    const QString nom = QDir::toNativeSeparators(chemin);
    ResultatExport r;
    r.etat = ResultatExport::Etat::Echec;
    r.details = fichier.errorString();
    switch (fichier.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        r.raison =
            QStringLiteral("Le fichier « %1 » ne peut pas être créé : le dossier n'existe pas, n'est pas "
                           "accessible en écriture ou le fichier est protégé.")
                .arg(nom);
        break;
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        r.raison =
            QStringLiteral("L'écriture du fichier « %1 » a échoué : le disque est peut-être plein.").arg(nom);
        break;
    default:
        r.raison = QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré.").arg(nom);
        break;
    }
    return r;
}

// An empty reason and empty details: a cancellation has nothing to explain.
ResultatExport Annule() {
    ResultatExport r;
    r.etat = ResultatExport::Etat::Annule;
    return r;
}

// Copies the finished workbook into the save file.
bool CopieFichier(const QString& source, QIODevice& sortie) {
    QFile fichier(source);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    while (!fichier.atEnd()) {
        // Reads in 1 MiB chunks (1 << 20 = 1048576 bytes). An empty chunk before atEnd counts as a
        // read failure, and a partial write also returns false.
        const QByteArray bloc = fichier.read(1 << 20);
        if (bloc.isEmpty() || sortie.write(bloc) != bloc.size())
            return false;
    }
    return true;
}

} // namespace

ResultatExport ExporteEtat(const TEtatPagine& etatPagine, FormatExport format, const QString& chemin,
                           const ProgressionEtat& progression) {
    const DescriptionEtat& etat = etatPagine.description();
    // A writer stops early when the user cancels and when a write is cut short: only the first is
    // a cancellation.
    bool annule = false;
    // The flag latches: once the progression returns false, every later call answers false without
    // calling it again, because of the short-circuit. With no progression set, the export is never
    // cancelled.
    const ProgressionEtat suivi = [&progression, &annule](int fait, int total) {
        annule = annule || (progression && !progression(fait, total));
        return !annule;
    };
    // Writes go to a temporary file beside the target; if it cannot be opened, the export fails
    // before any writer runs.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return Echec(fichier, chemin);
    bool complet = false;
    switch (format) {
    case FormatExport::Pdf: {
        QPdfWriter pdf(&fichier);
        pdf.setTitle(etat.titre);
        pdf.setCreator(QStringLiteral("Trevalis"));
        // The printer reports its geometry at 600 dots per inch; imprime lays the pages out as A4
        // itself.
        pdf.setResolution(600);
        complet = etatPagine.imprime(pdf, suivi);
        break;
    }
    case FormatExport::Html: {
        QString html;
        complet = EcritHtml(etat, html, suivi);
        // The bytes are written only after the HTML is complete; a short write cancels the save
        // file, so the later commit fails and the result is Echec.
        if (const QByteArray octets = html.toUtf8(); complet && fichier.write(octets) != octets.size())
            fichier.cancelWriting();
        break;
    }
    case FormatExport::TexteRiche: {
        QString html;
        complet = EcritHtml(etat, html, suivi);
        if (complet) {
            QTextDocument document;
            document.setHtml(html);
            // The writer closes its device, which a save file forbids: it writes to memory first.
            QBuffer tampon;
            tampon.open(QIODevice::WriteOnly);
            QTextDocumentWriter odf(&tampon, "odf");
            // A failed ODF conversion or a short copy of the buffer both cancel the save file.
            if (!odf.write(&document) || fichier.write(tampon.data()) != tampon.data().size())
                fichier.cancelWriting();
        }
        break;
    }
    case FormatExport::Tableur: {
        // The temporary directory and the workbook in it are removed when `dossier` goes out of
        // scope, after the copy into the save file.
        const QTemporaryDir dossier;
        QString erreur;
        const QString temporaire = dossier.filePath(QStringLiteral("etat.xlsx"));
        // EcritTableur is never called when the temporary directory could not be made.
        complet = dossier.isValid() && EcritTableur(etat, temporaire, suivi, erreur);
        // EcritTableur fills `erreur` only when its walk finished and the workbook still failed,
        // so a cancelled walk falls through to the cancellation check below. On this early return
        // the save file is destroyed without commit, which leaves no file under the target name.
        if (!erreur.isEmpty() || !dossier.isValid()) {
            ResultatExport r;
            r.etat = ResultatExport::Etat::Echec;
            r.raison = QStringLiteral("Le classeur « %1 » n'a pas pu être écrit.")
                           .arg(QDir::toNativeSeparators(chemin));
            r.details = erreur;
            return r;
        }
        if (complet && !CopieFichier(temporaire, fichier))
            fichier.cancelWriting();
        break;
    }
    case FormatExport::Xml:
        complet = EcritXml(etat, fichier, suivi);
        break;
    case FormatExport::Csv:
        complet = EcritCsv(etat, fichier, suivi);
        break;
    case FormatExport::Texte:
        complet = EcritTexte(etat, fichier, suivi);
        break;
    }
    // Checked before `complet`, because every writer also returns false when the user cancels; the
    // uncommitted save file is then discarded.
    if (annule)
        return Annule();
    // A write cut short by a full disk or a file size limit can go unreported: the file must hold
    // every byte written to it before it takes the target's name.
    if (!complet || fichier.size() != fichier.pos())
        fichier.cancelWriting();
    // Also fails after any cancelWriting above, so every incomplete write ends as Echec with the
    // device's error.
    if (!fichier.commit())
        return Echec(fichier, chemin);
    // A default result means Fait.
    return {};
}
