#pragma once

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// A printed report described as data: columns, and bands that turn a row index into lines of
// cells holding raw values (double, QDate, QString). The engine paginates and draws it, and the
// exports read the same raw values. Rows stay with the caller: the bands capture its container.

// How a cell's raw value is written on the page.
enum class GenreCellule {
    Texte,   // as stored
    Montant, // two decimals, thousands grouped, decimal comma
    Entier,  // thousands grouped, no decimals
    Date,    // dd/MM/yyyy; an invalid date prints nothing
    Lettre,  // one letter, centred
    Image,   // a QImage fitted into the cell keeping its proportions; no text, nothing exported
};

// A column: heading, share of the printable width, alignment and kind of its cells.
struct ColonneEtat {
    QString titre;
    double poids = 1.0;
    Qt::Alignment alignement = Qt::AlignLeft;
    GenreCellule genre = GenreCellule::Texte;
};

// One cell of a line. Without a kind or an alignment of its own it takes its column's. A cell
// marked `modele` is a template text: its [Variable] names are replaced by their values, once,
// so a value holding brackets prints as written; no other text is ever substituted.
struct CelluleEtat {
    QVariant valeur;
    int colonne = 0;
    int etendue = 1; // columns covered; 0 or less: up to the last column
    std::optional<GenreCellule> genre;
    std::optional<Qt::Alignment> alignement;
    bool gras = false;
    bool italique = false;
    bool modele = false;
    bool cadre = false; // a frame around the cell
    QColor fond;        // invalid: the line's
};

// A line of a band: its cells, and how it is drawn.
struct LigneEtat {
    QList<CelluleEtat> cellules;
    double hauteurMm = 0;    // 0: the report's line height
    double taillePolice = 0; // points; 0: the report's
    QColor fond;             // invalid: no background
    bool filetDessous = false;
    bool filetDessus = false;
    bool filetPointille = false; // the rules dotted, as a line to cut along
};

// A grouping level on a key read from the rows (consecutive rows of equal keys form a group).
struct GroupeEtat {
    std::function<QString(int ligne)> cle;
    std::function<QList<LigneEtat>(int premiere)> entete;             // may be empty
    std::function<QList<LigneEtat>(int premiere, int derniere)> pied; // may be empty
    bool repeteEntete = false; // header reprinted at the top of every page the group spans
    bool nouvellePage = false; // each group after the first starts a page
    std::function<QString(int ligne)> libellePlan; // the outline's text; empty: the key
};

// The detail band: lines under each master row, which a dialog may hide.
struct BandeDetail {
    QString nom;
    bool visible = true;
    std::function<int(int ligne)> nombre;                  // detail lines of a master row
    std::function<LigneEtat(int ligne, int detail)> ligne; // one detail line
    QColor fond = QColor(0xEE, 0xEE, 0xEE);
};

struct DescriptionEtat {
    QString titre; // the preview's caption and the name proposed for exports
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double margeMm = 10;
    double taillePolice = 8;
    double hauteurLigneMm = 4.6;
    QDate dateEdition;                 // [Date]
    QHash<QString, QString> variables; // [Nom] → value, substituted as plain text

    QList<ColonneEtat> colonnes;
    QList<LigneEtat> titreEtat;  // page 1, under the page header
    bool titreDegrade = true;    // the title drawn on a vertical grey gradient
    QList<LigneEtat> entetePage; // every page
    bool enteteColonnes = true;  // the headings, bold and centred above a rule, on every page
    QList<GroupeEtat> groupes;   // outermost first

    int nombreLignes = 0;
    QString nomMaitre; // [COUNT(nomMaitre)]: the rows of the group (footer) or of the report
    int lignesParMaitre = 1;
    std::function<QList<LigneEtat>(int ligne)> maitre; // exactly lignesParMaitre lines
    BandeDetail detail;
    std::function<QList<LigneEtat>(int nombre)> resume; // may be empty
    QList<LigneEtat> piedPage;                          // every page, at the bottom
};

// A cell holding `valeur` in that column, over `etendue` columns.
CelluleEtat Cellule(const QVariant& valeur, int colonne, int etendue = 1);
// A template text (see CelluleEtat::modele).
CelluleEtat CelluleModele(const QString& texte, int colonne, int etendue = 1);
// One cell per column, in order, each of its column's kind; a null value leaves the column empty.
LigneEtat LigneColonnes(const QVariantList& valeurs);
// The headings as a line of bold text cells, one per column.
LigneEtat LigneTitresColonnes(const DescriptionEtat& etat);
// "Page [Page]" centred above a rule.
QList<LigneEtat> PiedPageStandard();
// A title line: the template text centred in italics over the whole width, bold and in
// `taillePolice` points (with a taller line) when given, else in the report's size.
LigneEtat LigneTitre(const QString& modele, bool gras, double taillePolice = 0);
// "[LibelleDossier]" on the left, "Edition du [Date]" on the right.
QList<LigneEtat> EntetePageStandard();

// The values a template text may name, besides the report's variables.
struct ContexteVariables {
    int page = 0;    // 0: no page (exports)
    int compte = -1; // -1: no count here
};

// `texte` with each [Nom] naming a known variable replaced by its value; unknown names and
// values are left as written.
QString SubstitueVariables(const QString& texte, const DescriptionEtat& etat,
                           const ContexteVariables& contexte);
// The kind of a cell: its own, else its column's, else text.
GenreCellule GenreDe(const CelluleEtat& cellule, const DescriptionEtat& etat);
// The alignment of a cell: its own, else centred for a letter, else its column's.
Qt::Alignment AlignementDe(const CelluleEtat& cellule, const DescriptionEtat& etat);
// How a cell's value is written (amounts, dates, substituted template texts).
QString TexteCellule(const CelluleEtat& cellule, const DescriptionEtat& etat,
                     const ContexteVariables& contexte);
// A value written in the French format of its kind.
QString FormateValeur(const QVariant& valeur, GenreCellule genre);
// The last column a cell covers.
int DerniereColonne(const CelluleEtat& cellule, const DescriptionEtat& etat);
