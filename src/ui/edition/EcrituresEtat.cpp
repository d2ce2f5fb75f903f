/*
 * Turns a report description into CSV, fixed-width text, HTML and XML by walking its body once
 * through ParcourtCorps. ParcourtCorps asks ParcoursEtat for blocks in print order and hands each
 * line to a per-format visitor, with its band and variable context. The CSV and text writers build
 * UTF-8 text in a buffer, flush it to the device once it passes 65,536 characters, and write it a
 * last time at the end. The HTML writer builds one string, and the XML writer streams through
 * QXmlStreamWriter. CellulesParColonne maps cells to columns for the column-aligned formats, while
 * XML lists each cell as stored.
 */
#include "edition/EcrituresEtat.h"

#include <QIODevice>
#include <QXmlStreamWriter>
#include <utility>

namespace {

// Smallest advance in row number between two progress reports; starting `derniere` at minus this
// lets an early block report at once.
constexpr int kPasProgression = 512;

// Maps a block kind to the band the writers see; Resume, and any value not listed, ends up as
// BandeExport::Resume after the switch.
BandeExport BandeDe(BlocEtat::Genre genre) {
    switch (genre) {
    case BlocEtat::Genre::EnteteGroupe:
        return BandeExport::EnteteGroupe;
    case BlocEtat::Genre::Maitre:
        return BandeExport::Maitre;
    case BlocEtat::Genre::Detail:
        return BandeExport::Detail;
    case BlocEtat::Genre::PiedGroupe:
        return BandeExport::PiedGroupe;
    case BlocEtat::Genre::Resume:
        break;
    }
    return BandeExport::Resume;
}

// Writes the text as UTF-8 and gives true only when the device took every byte; a short write or a
// -1 error both give false.
bool Ecrit(QIODevice& sortie, const QString& texte) {
    const QByteArray octets = texte.toUtf8();
    return sortie.write(octets) == octets.size();
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
QString ChampCsv(const CelluleEtat* cellule, const DescriptionEtat& etat) {
    // A column with no cell still yields an empty field, so the separators stay aligned with the
    // headings.
    if (!cellule)
        return {};
    const GenreCellule genre = GenreDe(*cellule, etat);
    const QVariant& v = cellule->valeur;
    QString texte;
    // Stored numbers that are not models or strings are written raw, so a spreadsheet reads them
    // as numbers: amounts get two decimals and a comma as decimal mark (1234.5 becomes 1234,50),
    // and integers get no grouping. Dates go through FormateValeur.
    if (!cellule->modele && genre == GenreCellule::Montant && v.typeId() != QMetaType::QString)
        texte = QString::number(v.toDouble(), 'f', 2).replace(u'.', u',');
    else if (!cellule->modele && genre == GenreCellule::Entier && v.typeId() != QMetaType::QString)
        texte = QString::number(v.toLongLong());
    else if (!cellule->modele && genre == GenreCellule::Date)
        texte = FormateValeur(v, genre);
    else {
        // Everything else, model cells included, takes the display text of the printed report,
        // with an empty variable context.
        texte = TexteCellule(*cellule, etat, {});
        // A spreadsheet would run it as a formula.
        if (!texte.isEmpty() && QStringLiteral("=+-@\t\r").contains(texte.front()))
            texte.prepend(u'\'');
    }
    // The field is wrapped in double quotes and each inner quote is doubled, so a"b becomes
    // "a""b".
    if (texte.contains(u';') || texte.contains(u'"') || texte.contains(u'\n') || texte.contains(u'\r'))
        texte = QChar(u'"') + QString(texte).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return texte;
}

// One field per column, empty or not, joined by ';' and ended with CRLF.
QString LigneCsv(const LigneEtat& ligne, const DescriptionEtat& etat) {
    QStringList champs;
    for (const CelluleEtat* c : CellulesParColonne(ligne, etat))
        champs << ChampCsv(c, etat);
    return champs.join(u';') + QStringLiteral("\r\n");
}

// The plain-text width of each column, in characters.
QList<int> LargeursTexte(const DescriptionEtat& etat) {
    // The line is 160 characters wide in landscape and 112 in portrait, shared out by column
    // weight with negative weights counted as zero.
    const int total = etat.orientation == QPageLayout::Landscape ? 160 : 112;
    double poids = 0;
    for (const ColonneEtat& c : etat.colonnes)
        poids += std::max(0.0, c.poids);
    QList<int> largeurs;
    // Each width is rounded on its own: weights 1 and 3 in portrait give 28 and 84. When no weight
    // is positive, every column is 0 wide.
    for (const ColonneEtat& c : etat.colonnes)
        largeurs << (poids > 0 ? int(std::lround(total * std::max(0.0, c.poids) / poids)) : 0);
    return largeurs;
}

QString LigneTexte(const LigneEtat& ligne, const DescriptionEtat& etat, const QList<int>& largeurs,
                   const ContexteVariables& contexte) {
    // Cumulative column edges from 0: widths 28 and 84 give edges 0, 28 and 112, and the line
    // starts as 112 spaces.
    QList<int> bords{0};
    for (int l : largeurs)
        bords << bords.last() + l;
    QString texte(bords.last(), u' ');
    for (const CelluleEtat& cellule : ligne.cellules) {
        // Cells whose column lies outside the layout are left out.
        if (cellule.colonne < 0 || cellule.colonne >= largeurs.size())
            continue;
        const int debut = bords[cellule.colonne];
        // A cell runs to the edge after its last column, less one character kept as a gap. For
        // example, a cell alone in the first of columns 28 and 84 gets 27 characters.
        const int largeur = bords[DerniereColonne(cellule, etat) + 1] - debut - 1;
        if (largeur <= 0)
            continue;
        QString valeur = TexteCellule(cellule, etat, contexte);
        // One line per line: breaks become blanks; the no-break spaces of amounts stay.
        valeur.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
        // Text longer than its span is cut, not wrapped.
        valeur.truncate(largeur);
        const Qt::Alignment alignement = AlignementDe(cellule, etat);
        int decalage = 0;
        // Right alignment pushes the text against the gap, centring halves the slack with integer
        // division, and left keeps offset 0. For example, "abc" right-aligned in 27 characters
        // starts at offset 24.
        if (alignement & Qt::AlignRight)
            decalage = largeur - int(valeur.size());
        else if (alignement & Qt::AlignHCenter)
            decalage = (largeur - int(valeur.size())) / 2;
        // Where spans overlap, a later cell overwrites an earlier one.
        texte.replace(debut + decalage, valeur.size(), valeur);
    }
    // Trailing blanks are trimmed; rules above and below are full-width dashes on lines of their
    // own.
    while (texte.endsWith(u' '))
        texte.chop(1);
    QString resultat;
    if (ligne.filetDessus)
        resultat += QString(bords.last(), u'-') + u'\n';
    resultat += texte + u'\n';
    if (ligne.filetDessous)
        resultat += QString(bords.last(), u'-') + u'\n';
    return resultat;
}

// colspan only when the cell covers more than one column, bgcolor from the cell's own background,
// and align only for right or centre, left being the HTML default.
QString AttributsCellule(const CelluleEtat& cellule, const DescriptionEtat& etat, int etendue) {
    QString attributs;
    if (etendue > 1)
        attributs += QStringLiteral(" colspan=\"%1\"").arg(etendue);
    if (cellule.fond.isValid())
        attributs += QStringLiteral(" bgcolor=\"%1\"").arg(cellule.fond.name());
    const Qt::Alignment alignement = AlignementDe(cellule, etat);
    if (alignement & Qt::AlignRight)
        attributs += QStringLiteral(" align=\"right\"");
    else if (alignement & Qt::AlignHCenter)
        attributs += QStringLiteral(" align=\"center\"");
    return attributs;
}

QString LigneHtml(const LigneEtat& ligne, const DescriptionEtat& etat, const ContexteVariables& contexte,
                  bool titres) {
    QString html = ligne.fond.isValid() ? QStringLiteral("<tr bgcolor=\"%1\">").arg(ligne.fond.name())
                                        : QStringLiteral("<tr>");
    const QList<const CelluleEtat*> cellules = CellulesParColonne(ligne, etat);
    const QString balise = titres ? QStringLiteral("th") : QStringLiteral("td");
    // `i` jumps by the cell's span, so the columns a cell covers are not emitted again; an empty
    // column becomes an empty cell.
    for (int i = 0; i < cellules.size();) {
        const CelluleEtat* cellule = cellules[i];
        if (!cellule) {
            html += QChar(u'<') + balise + QStringLiteral("></") + balise + u'>';
            ++i;
            continue;
        }
        // The span counts from this column to the cell's last one; the std::max below keeps the
        // loop moving whatever this gives.
        const int etendue = DerniereColonne(*cellule, etat) - i + 1;
        // The text is escaped before the bold and italic tags wrap it; when both are set, italic
        // wraps bold.
        QString texte = TexteCellule(*cellule, etat, contexte).toHtmlEscaped();
        if (cellule->gras)
            texte = QStringLiteral("<b>") + texte + QStringLiteral("</b>");
        if (cellule->italique)
            texte = QStringLiteral("<i>") + texte + QStringLiteral("</i>");
        html += QChar(u'<') + balise + AttributsCellule(*cellule, etat, etendue) + u'>' + texte +
                QStringLiteral("</") + balise + u'>';
        i += std::max(1, etendue);
    }
    return html + QStringLiteral("</tr>\n");
}

// Values of the XML `bande` attribute.
QString NomBande(BandeExport bande) {
    switch (bande) {
    case BandeExport::EnteteGroupe:
        return QStringLiteral("entete-groupe");
    case BandeExport::Maitre:
        return QStringLiteral("maitre");
    case BandeExport::Detail:
        return QStringLiteral("detail");
    case BandeExport::PiedGroupe:
        return QStringLiteral("pied-groupe");
    case BandeExport::Resume:
        break;
    }
    return QStringLiteral("resume");
}

// Column kinds as XML names; Texte and Image both come out as "texte".
QString NomGenre(GenreCellule genre) {
    switch (genre) {
    case GenreCellule::Montant:
        return QStringLiteral("montant");
    case GenreCellule::Entier:
        return QStringLiteral("entier");
    case GenreCellule::Date:
        return QStringLiteral("date");
    case GenreCellule::Lettre:
        return QStringLiteral("lettre");
    case GenreCellule::Texte:
    case GenreCellule::Image:
        break;
    }
    return QStringLiteral("texte");
}

// The raw value as XML text: ISO dates, amounts with a decimal point.
QString ValeurXml(const CelluleEtat& cellule, const DescriptionEtat& etat,
                  const ContexteVariables& contexte) {
    const QVariant& v = cellule.valeur;
    // Model cells are expanded with the line's context. Date values become ISO text whatever the
    // cell kind. Stored amounts get a decimal point and two decimals, and anything else is the
    // variant's string form.
    if (cellule.modele)
        return TexteCellule(cellule, etat, contexte);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    const GenreCellule genre = GenreDe(cellule, etat);
    if (genre == GenreCellule::Montant && v.typeId() != QMetaType::QString)
        return QString::number(v.toDouble(), 'f', 2);
    if (genre == GenreCellule::Entier && v.typeId() != QMetaType::QString)
        return QString::number(v.toLongLong());
    return v.toString();
}

} // namespace

// Calls Suivant with true, unlike the pagination, and passes each block's lines to the visitor in
// order with the block's band and context. Progress is asked at most once per 512 rows of advance,
// then a final total/total report; a false at any of these returns false. With no callback it
// always returns true.
bool ParcourtCorps(
    const DescriptionEtat& etat,
    const std::function<void(const LigneEtat&, BandeExport, const ContexteVariables&)>& visiteur,
    const ProgressionEtat& progression) {
    CurseurEtat curseur = ParcoursEtat::Debut(etat);
    int derniere = -kPasProgression;
    while (std::optional<BlocEtat> bloc = ParcoursEtat::Suivant(etat, curseur, true)) {
        if (progression && bloc->ligne - derniere >= kPasProgression) {
            derniere = bloc->ligne;
            if (!progression(bloc->ligne, etat.nombreLignes))
                return false;
        }
        for (const LigneEtat& ligne : std::as_const(bloc->lignes))
            visiteur(ligne, BandeDe(bloc->genre), bloc->contexte);
    }
    return !progression || progression(etat.nombreLignes, etat.nombreLignes);
}

// One slot per column. A cell lands at its starting column, and when two cells claim the same
// column the first one in the line keeps it; cells outside the range are ignored.
QList<const CelluleEtat*> CellulesParColonne(const LigneEtat& ligne, const DescriptionEtat& etat) {
    QList<const CelluleEtat*> cellules(etat.colonnes.size(), nullptr);
    for (const CelluleEtat& c : ligne.cellules)
        if (c.colonne >= 0 && c.colonne < cellules.size() && !cellules[c.colonne])
            cellules[c.colonne] = &c;
    return cellules;
}

bool EcritCsv(const DescriptionEtat& etat, QIODevice& sortie, const ProgressionEtat& progression) {
    // The headings line comes first, then each body line is appended.
    QString tampon = LigneCsv(LigneTitresColonnes(etat), etat);
    const bool complet = ParcourtCorps(
        etat,
        [&](const LigneEtat& ligne, BandeExport, const ContexteVariables&) {
            tampon += LigneCsv(ligne, etat);
            if (tampon.size() > 1 << 16) {
                Ecrit(sortie, tampon);
                tampon.clear();
            }
        },
        progression);
    // When cancelled, gives false and leaves the rest of the buffer unwritten.
    return complet && Ecrit(sortie, tampon);
}

bool EcritTexte(const DescriptionEtat& etat, QIODevice& sortie, const ProgressionEtat& progression) {
    // Title and page header are laid out with no variable context; the column headings get a
    // dashed rule beneath them.
    const QList<int> largeurs = LargeursTexte(etat);
    QString tampon;
    for (const LigneEtat& ligne : etat.titreEtat)
        tampon += LigneTexte(ligne, etat, largeurs, {});
    for (const LigneEtat& ligne : etat.entetePage)
        tampon += LigneTexte(ligne, etat, largeurs, {});
    LigneEtat titres = LigneTitresColonnes(etat);
    titres.filetDessous = true;
    tampon += LigneTexte(titres, etat, largeurs, {});
    const bool complet = ParcourtCorps(
        etat,
        [&](const LigneEtat& ligne, BandeExport, const ContexteVariables& contexte) {
            tampon += LigneTexte(ligne, etat, largeurs, contexte);
            if (tampon.size() > 1 << 16) {
                Ecrit(sortie, tampon);
                tampon.clear();
            }
        },
        progression);
    return complet && Ecrit(sortie, tampon);
}

// The whole page is built in `html`. The table and document are closed even after a cancellation,
// so the caller holds a complete page with a partial body.
bool EcritHtml(const DescriptionEtat& etat, QString& html, const ProgressionEtat& progression) {
    html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
           etat.titre.toHtmlEscaped() +
           QStringLiteral("</title>\n<style>table{border-collapse:collapse;font-family:sans-serif;"
                          "font-size:9pt}td,th{padding:1px 4px}</style>\n</head>\n<body>\n"
                          "<table width=\"100%\" cellspacing=\"0\">\n");
    for (const LigneEtat& ligne : etat.titreEtat)
        html += LigneHtml(ligne, etat, {}, false);
    for (const LigneEtat& ligne : etat.entetePage)
        html += LigneHtml(ligne, etat, {}, false);
    html += LigneHtml(LigneTitresColonnes(etat), etat, {}, true);
    const bool complet = ParcourtCorps(
        etat,
        [&](const LigneEtat& ligne, BandeExport, const ContexteVariables& contexte) {
            html += LigneHtml(ligne, etat, contexte, false);
        },
        progression);
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return complet;
}

// Writes three sections: variables, columns numbered from 1 with their kind, then the body lines.
// Each cell is written as stored, not per column, with its 1-based column number and its own kind.
bool EcritXml(const DescriptionEtat& etat, QIODevice& sortie, const ProgressionEtat& progression) {
    QXmlStreamWriter xml(&sortie);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("etat"));
    xml.writeAttribute(QStringLiteral("titre"), etat.titre);
    xml.writeAttribute(QStringLiteral("date"), etat.dateEdition.toString(Qt::ISODate));
    xml.writeStartElement(QStringLiteral("variables"));
    QStringList noms = etat.variables.keys();
    // Sorting fixes the order of the variables in the output.
    noms.sort();
    for (const QString& nom : std::as_const(noms)) {
        xml.writeStartElement(QStringLiteral("variable"));
        xml.writeAttribute(QStringLiteral("nom"), nom);
        xml.writeCharacters(etat.variables.value(nom));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("colonnes"));
    for (int i = 0; i < etat.colonnes.size(); ++i) {
        xml.writeStartElement(QStringLiteral("colonne"));
        xml.writeAttribute(QStringLiteral("numero"), QString::number(i + 1));
        xml.writeAttribute(QStringLiteral("genre"), NomGenre(etat.colonnes[i].genre));
        xml.writeCharacters(etat.colonnes[i].titre);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("lignes"));
    const bool complet = ParcourtCorps(
        etat,
        [&](const LigneEtat& ligne, BandeExport bande, const ContexteVariables& contexte) {
            xml.writeStartElement(QStringLiteral("ligne"));
            xml.writeAttribute(QStringLiteral("bande"), NomBande(bande));
            for (const CelluleEtat& cellule : ligne.cellules) {
                xml.writeStartElement(QStringLiteral("cellule"));
                xml.writeAttribute(QStringLiteral("colonne"), QString::number(cellule.colonne + 1));
                xml.writeAttribute(QStringLiteral("genre"), NomGenre(GenreDe(cellule, etat)));
                xml.writeCharacters(ValeurXml(cellule, etat, contexte));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        },
        progression);
    // writeEndDocument closes every element still open, `lignes` and `etat` included, even after a
    // cancellation; the result is also false if the writer reported an error.
    xml.writeEndDocument();
    return complet && !xml.hasError();
}
