/*
 * Helpers that build report cells and standard lines, and that turn a cell into the text it
 * prints. The builders only fill CelluleEtat and LigneEtat values. At draw time TexteCellule
 * either replaces the [Name] markers of a template cell through SubstitueVariables and
 * ValeurVariable, or formats the raw value by the cell's kind. The kind and alignment lookups fall
 * back from the cell to its column, then to fixed defaults. DerniereColonne limits a span to the
 * report's columns.
 */
#include "edition/DescriptionEtat.h"

#include "lists/LibDevises.h"

#include <algorithm>

CelluleEtat Cellule(const QVariant& valeur, int colonne, int etendue) {
    CelluleEtat c;
    c.valeur = valeur;
    c.colonne = colonne;
    c.etendue = etendue;
    return c;
}

CelluleEtat CelluleModele(const QString& texte, int colonne, int etendue) {
    CelluleEtat c = Cellule(texte, colonne, etendue);
    c.modele = true;
    return c;
}

LigneEtat LigneColonnes(const QVariantList& valeurs) {
    LigneEtat ligne;
    ligne.cellules.reserve(valeurs.size());
    // Null values are skipped but the index still gives the column, so {"A", null, 3.5} fills
    // columns 0 and 2 and leaves column 1 empty.
    for (int i = 0; i < valeurs.size(); ++i)
        if (!valeurs[i].isNull())
            ligne.cellules << Cellule(valeurs[i], i);
    return ligne;
}

LigneEtat LigneTitresColonnes(const DescriptionEtat& etat) {
    LigneEtat ligne;
    for (int i = 0; i < etat.colonnes.size(); ++i) {
        // The kind is forced to Texte so a heading above an amount or date column is printed as
        // written.
        CelluleEtat c = Cellule(etat.colonnes[i].titre, i);
        c.genre = GenreCellule::Texte;
        c.gras = true;
        ligne.cellules << c;
    }
    return ligne;
}

QList<LigneEtat> PiedPageStandard() {
    LigneEtat ligne;
    // Span 0 reaches the last column, so the page number is centred over the whole width.
    CelluleEtat page = CelluleModele(QStringLiteral("Page [Page]"), 0, 0);
    page.alignement = Qt::AlignHCenter;
    ligne.cellules << page;
    ligne.filetDessus = true;
    return {ligne};
}

LigneEtat LigneTitre(const QString& modele, bool gras, double taillePolice) {
    CelluleEtat c = CelluleModele(modele, 0, 0);
    c.alignement = Qt::AlignHCenter;
    c.gras = gras;
    c.italique = true;
    // A given size also makes the line taller: 14 pt gives a 7.7 mm line. A size of 0 keeps both
    // of the report's defaults.
    return LigneEtat{{c}, taillePolice > 0 ? taillePolice * 0.55 : 0.0, taillePolice};
}

QList<LigneEtat> EntetePageStandard() {
    // Both alignments are the cells' own: the first column's may be any.
    CelluleEtat dossier = CelluleModele(QStringLiteral("[LibelleDossier]"), 0, 0);
    dossier.alignement = Qt::AlignLeft;
    CelluleEtat edition = CelluleModele(QStringLiteral("Edition du [Date]"), 0, 0);
    edition.alignement = Qt::AlignRight;
    // One line holding two template cells, both in column 0 and spanning all columns.
    return {LigneEtat{{dossier, edition}}};
}

namespace {

QString ValeurVariable(const QString& nom, const DescriptionEtat& etat, const ContexteVariables& contexte,
                       bool& connue) {
    connue = true;
    // [Page] is known only when the page is above 0. In exports it falls through to the report's
    // variables and otherwise stays as written.
    if (nom == QLatin1String("Page") && contexte.page > 0)
        return QString::number(contexte.page);
    if (nom == QLatin1String("Date"))
        return etat.dateEdition.toString(QStringLiteral("dd/MM/yyyy"));
    // Counts only when the context has a count and the report names a master. With nomMaitre
    // "Comptes", "[COUNT(Comptes)]" becomes that count.
    if (contexte.compte >= 0 && !etat.nomMaitre.isEmpty() &&
        nom == QStringLiteral("COUNT(%1)").arg(etat.nomMaitre))
        return QString::number(contexte.compte);
    // The report's variables are looked up after the built-in names, so a variable named Date is
    // never used.
    const auto it = etat.variables.constFind(nom);
    if (it != etat.variables.constEnd())
        return it.value();
    connue = false;
    return {};
}

} // namespace

QString SubstitueVariables(const QString& texte, const DescriptionEtat& etat,
                           const ContexteVariables& contexte) {
    QString resultat;
    qsizetype position = 0;
    while (position < texte.size()) {
        // Each '[' is paired with the first ']' after it, and the text before the '[' is copied as
        // is. For example, "Page [Page]" on page 3 gives "Page 3".
        const qsizetype ouvrant = texte.indexOf(u'[', position);
        const qsizetype fermant = ouvrant < 0 ? -1 : texte.indexOf(u']', ouvrant + 1);
        // With no further '[' or no closing ']', the rest of the text is copied unchanged below.
        if (fermant < 0)
            break;
        resultat += QStringView(texte).mid(position, ouvrant - position);
        bool connue = false;
        // The name is everything between the brackets, so "[a[b]" looks up "a[b".
        const QString valeur =
            ValeurVariable(texte.mid(ouvrant + 1, fermant - ouvrant - 1), etat, contexte, connue);
        resultat += connue ? valeur : QStringView(texte).mid(ouvrant, fermant - ouvrant + 1).toString();
        position = fermant + 1;
    }
    resultat += QStringView(texte).mid(position);
    return resultat;
}

GenreCellule GenreDe(const CelluleEtat& cellule, const DescriptionEtat& etat) {
    if (cellule.genre)
        return *cellule.genre;
    // A column index outside the report's columns falls back to Texte.
    if (cellule.colonne >= 0 && cellule.colonne < etat.colonnes.size())
        return etat.colonnes[cellule.colonne].genre;
    return GenreCellule::Texte;
}

Qt::Alignment AlignementDe(const CelluleEtat& cellule, const DescriptionEtat& etat) {
    if (cellule.alignement)
        return *cellule.alignement;
    // A letter is centred whatever its column's alignment; only the cell's own alignment overrides
    // this.
    if (GenreDe(cellule, etat) == GenreCellule::Lettre)
        return Qt::AlignHCenter;
    if (cellule.colonne >= 0 && cellule.colonne < etat.colonnes.size())
        return etat.colonnes[cellule.colonne].alignement;
    return Qt::AlignLeft;
}

QString FormateValeur(const QVariant& valeur, GenreCellule genre) {
    switch (genre) {
    case GenreCellule::Montant:
        // A string passes through unchanged in amount and integer columns, so a band can print a
        // label or a preformatted value there.
        if (valeur.typeId() == QMetaType::QString)
            return valeur.toString();
        return FormateMontant(valeur.toDouble(), MasqueMontant());
    case GenreCellule::Entier:
        if (valeur.typeId() == QMetaType::QString)
            return valeur.toString();
        return FormateMontant(valeur.toDouble(), QStringLiteral("#,##0"));
    case GenreCellule::Date:
        if (valeur.typeId() == QMetaType::QDate)
            return valeur.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return valeur.toString();
    case GenreCellule::Image:
        // An image yields no text.
        return {};
    case GenreCellule::Texte:
    case GenreCellule::Lettre:
        break;
    }
    return valeur.toString();
}

QString TexteCellule(const CelluleEtat& cellule, const DescriptionEtat& etat,
                     const ContexteVariables& contexte) {
    if (cellule.modele)
        return SubstitueVariables(cellule.valeur.toString(), etat, contexte);
    return FormateValeur(cellule.valeur, GenreDe(cellule, etat));
}

int DerniereColonne(const CelluleEtat& cellule, const DescriptionEtat& etat) {
    const int derniere = int(etat.colonnes.size()) - 1;
    // A span of 0 or less reaches the last column; any other span is clamped to it. With 5
    // columns, a cell at column 3 spanning 4 ends at column 4, not 6. With no columns the result
    // is -1.
    if (cellule.etendue <= 0)
        return derniere;
    return std::min(derniere, cellule.colonne + cellule.etendue - 1);
}
