#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QChart;
class QChartView;
class QCheckBox;
class QObject;
class QWidget;

// The one chart builder of the program: the pages' small charts, the dashboard and the chart
// windows build their charts here. "3D" is drawn flat with depth shading (a light-to-dark gradient
// on every slice, bar and area). Labels are French; values are drawn as given.

// One slice of a pie or one bar of a bar chart. An invalid colour takes the palette's next one.
struct PartGraphique {
    QString libelle;
    double valeur = 0;
    QColor couleur;
};

// One line of a curve chart, a value per abscissa. A series whose points each have a colour (a
// single-period chart: one point per item) draws each point in its own colour and lists the
// points, not the series, in the legend.
struct SerieGraphique {
    QString nom;
    QColor couleur;
    QList<double> valeurs;
    QList<QColor> couleursPoints;
};

// The chart types of the chart windows, in the order of their codes 0 to 10.
enum class TypeGraphique {
    Courbes,
    Surfaces,
    SurfacesCumulees,
    SurfacesCumulees100,
    BarresVerticales,
    BarresVerticalesEmpilees,
    BarresVerticalesEmpilees100,
    BarresHorizontales,
    BarresHorizontalesEmpilees,
    BarresHorizontalesEmpilees100,
    Secteurs,
};
// The caption of a chart type in the "Type:" list.
QString LibelleTypeGraphique(TypeGraphique type);

// What each point shows beside it.
enum class EtiquettesGraphique { Aucune, Pourcentage, Montant, Libelle, LibellePourcentage, Legende };
// Where the legend goes.
enum class LegendeGraphique { Aucune, ADroite, EnDessous };

struct OptionsGraphique {
    TypeGraphique type = TypeGraphique::Courbes;
    EtiquettesGraphique etiquettes = EtiquettesGraphique::Aucune;
    LegendeGraphique legende = LegendeGraphique::ADroite;
    bool avec3D = true;
    QStringList titre;     // its lines, the first in bold
    int premierPoint = 0;  // the first abscissa shown (the horizontal axis pages)
    int pointsParPage = 0; // how many from it; 0: all
};

// The palette's colour of rank `rang` (cycling).
QColor CouleurPalette(int rang);

// A pie chart; slices whose value is not positive are drawn as empty (the caller says why).
// Its own legend elides names once they outgrow a narrow view: pages use LegendeParts instead.
QChart* CreeCamembert(const QList<PartGraphique>& parts, bool avec3D, bool avecLegende = true);
// Fills `cadre` (emptied first) with one coloured mark and full name per part, in the colours
// CreeCamembert gives them, `colonnes` to a row; names wrap rather than being cut.
void LegendeParts(QWidget* cadre, const QList<PartGraphique>& parts, int colonnes);
// A bar chart with one bar per part, labelled under the axis.
QChart* CreeHistogramme(const QList<PartGraphique>& barres, bool avec3D);
// One bar per part in its own colour, side by side, its value written above it and its label
// in the legend beside the chart.
QChart* CreeBarresCouleurs(const QList<PartGraphique>& barres, bool avec3D);
// Curves over the labelled abscissas (one value per abscissa in every series).
QChart* CreeCourbes(const QStringList& abscisses, const QList<SerieGraphique>& series, bool avec3D);
// Curves over a time axis, one value per date in every series; the axis shows month and year,
// so that long series (hundreds of dates) stay readable.
QChart* CreeCourbesDates(const QList<QDate>& dates, const QList<SerieGraphique>& series, bool avec3D);
// The chart of the chart windows: one series per item over the labelled abscissas (one value per
// abscissa, a missing one taken as 0), drawn as the options say. A pie draws the first series
// only, each slice the size of its value's magnitude; the other types page their abscissas.
// "3D" is depth shading on every fill and an offset shadow under every line.
QChart* CreeGraphique(const QStringList& abscisses, const QList<SerieGraphique>& series,
                      const OptionsGraphique& options);
// Turns the depth shading of a chart built here on or off, keeping its data.
void Applique3D(QChart* graphique, bool avec3D);

// The "3D" box of a page's chart, ticked at start; `applique` redraws the chart flat or in 3D.
QCheckBox* CreeCase3D(QObject* contexte, std::function<void(bool avec3D)> applique);

// A chart view with antialiasing and no frame, showing `graphique` (which it then owns).
QChartView* CreeVueGraphique(QChart* graphique, QWidget* parent = nullptr);
// Replaces the chart a view shows, deleting the previous one.
void RemplaceGraphique(QChartView* vue, QChart* graphique);
