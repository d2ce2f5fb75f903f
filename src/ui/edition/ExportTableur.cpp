/*
 * Writes the report as an xlsx workbook through libxlsxwriter. The workbook has one sheet named
 * after the title, column widths proportional to the column weights, a frozen header row of column
 * titles, and then one sheet row for each line produced by the body walk. Formats caches the
 * lxw_format objects by cell kind, bold and italic, so each combination is created once per
 * workbook. EcritCellule decides for each cell whether it is written as a number, a date or a
 * string. Constant-memory mode streams rows to temporary files in the target's directory, which
 * requires rows to be written in increasing order, as the walk does.
 */
#include "edition/EcrituresEtat.h"

#include <QFileInfo>
#include <QHash>
#include <xlsxwriter.h>

namespace {

// A sheet name may not hold []:*?/\ and is at most 31 characters long.
QByteArray NomFeuille(const QString& titre) {
    // Each forbidden character becomes a space, then the result is trimmed and cut to 31 UTF-16
    // units. For example "Ventes 2/3" becomes "Ventes 2 3", and a title left empty falls back to
    // "Etat".
    QString nom = titre;
    for (QChar interdit : QStringLiteral("[]:*?/\\"))
        nom.replace(interdit, u' ');
    nom = nom.trimmed().left(31);
    return (nom.isEmpty() ? QStringLiteral("Etat") : nom).toUtf8();
}

// The workbook's cell formats, created once for each kind and style.
class Formats final {
public:
    explicit Formats(lxw_workbook* classeur) : m_classeur(classeur) {}

    lxw_format* format(GenreCellule genre, bool gras, bool italique) {
        // Both flags together take values 0 to 3, so the key is unique for each combination: a
        // kind whose value is 2, bold and not italic, gives 2 * 4 + 2 = 10.
        const int cle = int(genre) * 4 + (gras ? 2 : 0) + (italique ? 1 : 0);
        auto it = m_formats.constFind(cle);
        if (it != m_formats.constEnd())
            return it.value();
        // The workbook owns the format, so the cached pointers are valid only until the workbook
        // is closed.
        lxw_format* f = workbook_add_format(m_classeur);
        if (gras)
            format_set_bold(f);
        if (italique)
            format_set_italic(f);
        // Only amounts, integers and dates get a number format; every other kind shows the cell as
        // written.
        if (genre == GenreCellule::Montant)
            format_set_num_format(f, "#,##0.00");
        else if (genre == GenreCellule::Entier)
            format_set_num_format(f, "#,##0");
        else if (genre == GenreCellule::Date)
            format_set_num_format(f, "dd/mm/yyyy");
        m_formats.insert(cle, f);
        return f;
    }

private:
    lxw_workbook* m_classeur;
    QHash<int, lxw_format*> m_formats;
};

void EcritCellule(lxw_worksheet* feuille, Formats& formats, lxw_row_t ligne, const CelluleEtat& cellule,
                  const DescriptionEtat& etat, const ContexteVariables& contexte) {
    const lxw_col_t colonne = lxw_col_t(cellule.colonne);
    const GenreCellule genre = GenreDe(cellule, etat);
    const QVariant& v = cellule.valeur;
    lxw_format* format = formats.format(genre, cellule.gras, cellule.italique);
    if (!cellule.modele && (genre == GenreCellule::Montant || genre == GenreCellule::Entier) &&
        v.typeId() != QMetaType::QString && !v.isNull()) {
        worksheet_write_number(feuille, ligne, colonne, v.toDouble(), format);
    } else if (!cellule.modele && v.typeId() == QMetaType::QDate && v.toDate().isValid()) {
        const QDate d = v.toDate();
        lxw_datetime date = {d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(feuille, ligne, colonne, &date,
                                 formats.format(GenreCellule::Date, cellule.gras, cellule.italique));
    } else {
        // Always a string: a text that starts with "=" is never written as a formula.
        const QByteArray texte = TexteCellule(cellule, etat, contexte).toUtf8();
        // An empty text leaves the cell blank instead of writing an empty string.
        if (!texte.isEmpty())
            worksheet_write_string(feuille, ligne, colonne, texte.constData(), format);
    }
}

} // namespace

bool EcritTableur(const DescriptionEtat& etat, const QString& chemin, const ProgressionEtat& progression,
                  QString& erreur) {
    erreur.clear();
    // The temporary files go next to the workbook, and this array holds the bytes options.tmpdir
    // points to for the whole function.
    QByteArray dossierTemporaire = QFileInfo(chemin).absolutePath().toUtf8();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    options.tmpdir = dossierTemporaire.data();
    const QByteArray nomFichier = chemin.toUtf8();
    lxw_workbook* classeur = workbook_new_opt(nomFichier.constData(), &options);
    // On creation failure the message is set and nothing else is written.
    if (!classeur) {
        erreur = QStringLiteral("le classeur n'a pas pu être créé");
        return false;
    }
    lxw_worksheet* feuille = workbook_add_worksheet(classeur, NomFeuille(etat.titre).constData());
    Formats formats(classeur);

    // Negative weights count as zero. The total width is 200 in landscape and 140 in portrait,
    // shared out by weight with a minimum of 4: portrait weights 1 and 3 give 35 and 105. When
    // every weight is zero, each column is 10 wide.
    double poids = 0;
    for (const ColonneEtat& c : etat.colonnes)
        poids += std::max(0.0, c.poids);
    const double largeurTotale = etat.orientation == QPageLayout::Landscape ? 200 : 140;
    for (int i = 0; i < etat.colonnes.size(); ++i)
        worksheet_set_column(feuille, lxw_col_t(i), lxw_col_t(i),
                             poids > 0 ? std::max(4.0, largeurTotale * etat.colonnes[i].poids / poids) : 10,
                             nullptr);

    // Row 0 holds the column titles with an empty context, and freezing one row keeps it visible
    // while scrolling.
    lxw_row_t ligne = 0;
    for (const CelluleEtat& c : LigneTitresColonnes(etat).cellules)
        EcritCellule(feuille, formats, ligne, c, etat, {});
    worksheet_freeze_panes(feuille, 1, 0);
    const bool complet = ParcourtCorps(
        etat,
        [&](const LigneEtat& l, BandeExport, const ContexteVariables& contexte) {
            // Every body line takes a new row, even one whose cells all fall outside the columns;
            // such cells are skipped.
            ++ligne;
            for (const CelluleEtat& c : l.cellules)
                if (c.colonne >= 0 && c.colonne < etat.colonnes.size())
                    EcritCellule(feuille, formats, ligne, c, etat, contexte);
        },
        progression);
    // The workbook is closed, and its memory freed, even after a cancellation. `erreur` stays
    // empty in that case, so the caller can tell a cancellation from a failure.
    const lxw_error resultat = workbook_close(classeur);
    if (complet && resultat != LXW_NO_ERROR)
        erreur = QString::fromUtf8(lxw_strerror(resultat));
    return complet && resultat == LXW_NO_ERROR;
}
