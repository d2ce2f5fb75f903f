#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QChart;
class QChartView;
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

// One line of a curve chart, a value per abscissa.
struct SerieGraphique {
    QString nom;
    QColor couleur;
    QList<double> valeurs;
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
// Turns the depth shading of a chart built here on or off, keeping its data.
void Applique3D(QChart* graphique, bool avec3D);

// A chart view with antialiasing and no frame, showing `graphique` (which it then owns).
QChartView* CreeVueGraphique(QChart* graphique, QWidget* parent = nullptr);
// Replaces the chart a view shows, deleting the previous one.
void RemplaceGraphique(QChartView* vue, QChart* graphique);
