/*
 * Builds Qt Charts charts from labelled values: pies, single-colour bars, one-bar-per-colour
 * charts, curves on a category or date axis, and a general chart (CreeGraphique) that pages its
 * abscissas and draws pie, bar, curve or area series with optional value marks. Every chart starts
 * from nouveauGraphique's common setup. Each part or series takes its own colour when valid, else
 * the palette colour of its rank, and brosse turns that colour into a flat or "3D" gradient brush.
 * CreeGraphique runs decoupe, then one trace function that adds series and axes and collects
 * Marque entries, then a CalqueMarques item that draws the marks and repaints on plotAreaChanged.
 * Applique3D, CreeCase3D, CreeVueGraphique and RemplaceGraphique act on charts already built.
 */
#include "reports/ToolChart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QGraphicsItem>
#include <QGridLayout>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Indexed cyclically by CouleurPalette; adding or reordering entries changes the colour of every
// part, series and slice that has no colour of its own.
const QColor Palette[] = {QColor(0x3B, 0x6E, 0xA5), QColor(0xE0, 0x7B, 0x24), QColor(0x4C, 0x9A, 0x2A),
                          QColor(0xC0, 0x30, 0x30), QColor(0x7D, 0x4E, 0xA8), QColor(0x2A, 0x9D, 0x9A),
                          QColor(0xD4, 0xA0, 0x17), QColor(0x8C, 0x56, 0x3A), QColor(0xD1, 0x5C, 0x9B),
                          QColor(0x6B, 0x7B, 0x8C)};

// With avec3D, a diagonal gradient: lighter at the top-left stop, the colour itself at the middle
// stop, darker at the bottom-right. ObjectMode makes the 0..1 coordinates relative to each
// slice's, bar's or area's own bounding box, so one brush fits any shape size.
QBrush brosse(const QColor& couleur, bool avec3D) {
    if (!avec3D)
        return QBrush(couleur);
    QLinearGradient degrade(0, 0, 1, 1);
    degrade.setCoordinateMode(QGradient::ObjectMode);
    degrade.setColorAt(0, couleur.lighter(150));
    degrade.setColorAt(0.5, couleur);
    degrade.setColorAt(1, couleur.darker(170));
    return QBrush(degrade);
}

// Recovers the base colour from a brush made by brosse: for its three-stop gradient, index 3 / 2 =
// 1 is the middle stop, the unshaded colour; otherwise the flat colour. Applique3D relies on this
// to switch 3D on and off repeatedly without the colours drifting lighter or darker.
QColor couleurDe(const QBrush& b) {
    if (b.gradient() && !b.gradient()->stops().isEmpty()) {
        const auto stops = b.gradient()->stops();
        return stops.at(stops.size() / 2).second;
    }
    return b.color();
}

// The side of a legend's colour mark.
constexpr int kCoteMarque = 10;

QColor couleurPart(const PartGraphique& part, int rang) {
    return part.couleur.isValid() ? part.couleur : CouleurPalette(rang);
}

// Each call returns a new chart owned by the caller until a view or RemplaceGraphique takes it.
// Localized numbers with the French locale give axis labels comma decimals; with animation off the
// chart shows its final state at once.
QChart* nouveauGraphique() {
    auto* graphique = new QChart;
    graphique->setLocalizeNumbers(true);
    graphique->setLocale(QLocale(QLocale::French, QLocale::France));
    graphique->setBackgroundRoundness(0);
    graphique->setMargins(QMargins(4, 4, 4, 4));
    graphique->setAnimationOptions(QChart::NoAnimation);
    return graphique;
}

} // namespace

// The double modulo maps negative ranks into range too: with ten colours, rang 12 gives 2 and rang
// -1 gives (-1 + 10) % 10 = 9.
QColor CouleurPalette(int rang) {
    constexpr int n = int(std::size(Palette));
    return Palette[((rang % n) + n) % n];
}

// Negative values become empty slices, since a slice cannot be negative. rang follows the list
// order, the same ranks LegendeParts uses, so an external legend built from the same parts matches
// the slices.
QChart* CreeCamembert(const QList<PartGraphique>& parts, bool avec3D, bool avecLegende) {
    auto* graphique = nouveauGraphique();
    auto* serie = new QPieSeries;
    int rang = 0;
    for (const auto& part : parts) {
        auto* tranche = serie->append(part.libelle, std::max(0.0, part.valeur));
        tranche->setBrush(brosse(couleurPart(part, rang), avec3D));
        tranche->setPen(QPen(Qt::white, 1));
        ++rang;
    }
    graphique->addSeries(serie);
    graphique->legend()->setVisible(avecLegende);
    graphique->legend()->setAlignment(Qt::AlignRight);
    return graphique;
}

// Rebuilds the legend from scratch: deleting the layout does not delete the widgets, so the direct
// child widgets are deleted too, and repeated calls never stack old entries. Each part takes two
// grid columns, mark then wrapping name, colonnes parts per row (at least one); with colonnes 3,
// part 4 goes to row 1, columns 2 and 3.
void LegendeParts(QWidget* cadre, const QList<PartGraphique>& parts, int colonnes) {
    delete cadre->layout();
    qDeleteAll(cadre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    auto* grille = new QGridLayout(cadre);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(4);
    grille->setVerticalSpacing(2);
    const int n = std::max(colonnes, 1);
    for (int rang = 0; rang < parts.size(); ++rang) {
        auto* marque = new QLabel(cadre);
        marque->setFixedSize(kCoteMarque, kCoteMarque);
        marque->setStyleSheet(
            QStringLiteral("background-color: %1;").arg(couleurPart(parts.at(rang), rang).name()));
        auto* nom = new QLabel(parts.at(rang).libelle, cadre);
        nom->setObjectName(QStringLiteral("lPartLegende"));
        nom->setTextFormat(Qt::PlainText);
        nom->setWordWrap(true);
        const int ligne = rang / n;
        const int colonne = 2 * (rang % n);
        grille->addWidget(marque, ligne, colonne, Qt::AlignTop | Qt::AlignHCenter);
        grille->addWidget(nom, ligne, colonne + 1);
        // Only the name columns stretch, so the marks keep their fixed width.
        grille->setColumnStretch(colonne + 1, 1);
    }
}

// A single bar set holds every value, so all bars share one colour: the first bar's, or palette
// colour 0. minimum and maximum start at 0, so the axis always includes 0; the top gets 5 %
// headroom, and when both stay 0 (no bars, or all zero) the range is 0..1. Values {-20, 50} give
// -20..52.5.
QChart* CreeHistogramme(const QList<PartGraphique>& barres, bool avec3D) {
    auto* graphique = nouveauGraphique();
    auto* serie = new QBarSeries;
    QStringList libelles;
    auto* ensemble = new QBarSet(QString());
    double minimum = 0;
    double maximum = 0;
    for (const auto& barre : barres) {
        *ensemble << barre.valeur;
        libelles << barre.libelle;
        minimum = std::min(minimum, barre.valeur);
        maximum = std::max(maximum, barre.valeur);
    }
    const QColor couleur =
        barres.isEmpty() || !barres.first().couleur.isValid() ? CouleurPalette(0) : barres.first().couleur;
    ensemble->setBrush(brosse(couleur, avec3D));
    ensemble->setBorderColor(couleur.darker(130));
    serie->append(ensemble);
    serie->setBarWidth(0.7);
    graphique->addSeries(serie);
    auto* axeX = new QBarCategoryAxis;
    axeX->append(libelles);
    graphique->addAxis(axeX, Qt::AlignBottom);
    serie->attachAxis(axeX);
    auto* axeY = new QValueAxis;
    axeY->setRange(minimum, maximum > minimum ? maximum * 1.05 : minimum + 1);
    axeY->setLabelFormat(QStringLiteral("%.0f"));
    graphique->addAxis(axeY, Qt::AlignLeft);
    serie->attachAxis(axeY);
    graphique->legend()->setVisible(false);
    return graphique;
}

// One bar set per value gives each bar its own colour and legend entry; all sets share the single
// blank category, so the bars form one group side by side.
QChart* CreeBarresCouleurs(const QList<PartGraphique>& barres, bool avec3D) {
    auto* graphique = nouveauGraphique();
    auto* serie = new QBarSeries;
    double minimum = 0;
    double maximum = 0;
    int rang = 0;
    for (const auto& barre : barres) {
        auto* ensemble = new QBarSet(barre.libelle);
        *ensemble << barre.valeur;
        const QColor couleur = barre.couleur.isValid() ? barre.couleur : CouleurPalette(rang);
        ensemble->setBrush(brosse(couleur, avec3D));
        ensemble->setBorderColor(couleur.darker(130));
        ensemble->setLabelColor(Qt::black);
        serie->append(ensemble);
        minimum = std::min(minimum, barre.valeur);
        maximum = std::max(maximum, barre.valeur);
        ++rang;
    }
    // Labels sit outside the bar ends, so the range is widened by 12 % above and 10 % below;
    // minimum never exceeds 0, so minimum * 1.1 only extends downward. Values {-10, 40} give
    // -11..44.8.
    serie->setBarWidth(0.9);
    serie->setLabelsVisible(true);
    serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    serie->setLabelsFormat(QStringLiteral("@value"));
    graphique->addSeries(serie);
    auto* axeX = new QBarCategoryAxis;
    axeX->append(QStringLiteral(" "));
    axeX->setLabelsVisible(false);
    axeX->setGridLineVisible(false);
    graphique->addAxis(axeX, Qt::AlignBottom);
    serie->attachAxis(axeX);
    auto* axeY = new QValueAxis;
    axeY->setRange(minimum * 1.1, maximum > minimum ? maximum * 1.12 : minimum + 1);
    axeY->setLabelFormat(QStringLiteral("%.0f"));
    graphique->addAxis(axeY, Qt::AlignLeft);
    serie->attachAxis(axeY);
    graphique->legend()->setVisible(true);
    graphique->legend()->setAlignment(Qt::AlignRight);
    return graphique;
}

namespace {

// Adds one curve per series against axeX, point i of a series at abscisse(i) for i below
// nombrePoints, then scales the value axis to every point; "3D" fills the area under each curve.
QChart* traceCourbes(QChart* graphique, QAbstractAxis* axeX, const QList<SerieGraphique>& series, bool avec3D,
                     qsizetype nombrePoints, const std::function<qreal(int)>& abscisse) {
    graphique->addAxis(axeX, Qt::AlignBottom);
    auto* axeY = new QValueAxis;
    axeY->setLabelFormat(QStringLiteral("%.0f"));
    graphique->addAxis(axeY, Qt::AlignLeft);
    // Both bounds start at 0, so the value axis always includes 0 whatever the series hold.
    double minimum = 0;
    double maximum = 0;
    int rang = 0;
    for (const auto& s : series) {
        auto* ligne = new QLineSeries;
        ligne->setName(s.nom);
        QList<QPointF> points;
        points.reserve(std::min(s.valeurs.size(), nombrePoints));
        // A series stops at its own length or at nombrePoints, whichever is shorter;
        // CreeCourbesDates passes the number of dates, so abscisse never reads past them.
        for (int i = 0; i < s.valeurs.size() && i < nombrePoints; ++i) {
            points.append(QPointF(abscisse(i), s.valeurs.at(i)));
            minimum = std::min(minimum, s.valeurs.at(i));
            maximum = std::max(maximum, s.valeurs.at(i));
        }
        ligne->replace(points);
        const QColor couleur = s.couleur.isValid() ? s.couleur : CouleurPalette(rang);
        QAbstractSeries* trace = ligne;
        if (avec3D) {
            // The area takes the line as its upper edge and replaces it in the chart. Alpha 110
            // keeps the fill translucent, so curves behind it stay visible.
            auto* aire = new QAreaSeries(ligne);
            aire->setName(s.nom);
            aire->setBrush(brosse(QColor(couleur.red(), couleur.green(), couleur.blue(), 110), true));
            aire->setPen(QPen(couleur, 2));
            trace = aire;
        } else {
            ligne->setPen(QPen(couleur, 2));
        }
        graphique->addSeries(trace);
        trace->attachAxis(axeX);
        trace->attachAxis(axeY);
        ++rang;
    }
    // Same headroom rule as CreeHistogramme: 5 % above the highest point, 0..1 when every point is
    // 0.
    axeY->setRange(minimum, maximum > minimum ? maximum * 1.05 : minimum + 1);
    graphique->legend()->setAlignment(Qt::AlignBottom);
    return graphique;
}

} // namespace

// nombrePoints has no limit here, so each series runs to its own length whatever the number of
// category labels.
QChart* CreeCourbes(const QStringList& abscisses, const QList<SerieGraphique>& series, bool avec3D) {
    auto* axeX = new QBarCategoryAxis;
    axeX->append(abscisses);
    // The category axis places point i at abscissa i.
    return traceCourbes(nouveauGraphique(), axeX, series, avec3D, std::numeric_limits<qsizetype>::max(),
                        [](int i) { return qreal(i); });
}

// Point i sits at the start of dates[i] in milliseconds since the epoch. The axis runs from the
// first entry to the last, so the dates must ascend for the range to cover them. Ticks are clamped
// to 2..7: 24 dates give 7 ticks, a single date gives 2. The lambda holds dates by reference; it
// is only called inside traceCourbes, before this function returns.
QChart* CreeCourbesDates(const QList<QDate>& dates, const QList<SerieGraphique>& series, bool avec3D) {
    auto* axeX = new QDateTimeAxis;
    axeX->setFormat(QStringLiteral("MM/yyyy"));
    axeX->setTickCount(std::clamp(int(dates.size()), 2, 7));
    if (!dates.isEmpty())
        axeX->setRange(dates.first().startOfDay(), dates.last().startOfDay());
    return traceCourbes(nouveauGraphique(), axeX, series, avec3D, dates.size(),
                        [&dates](int i) { return qreal(dates.at(i).startOfDay().toMSecsSinceEpoch()); });
}

// Bar sets are re-brushed only in series that are QBarSeries, as made by CreeHistogramme and
// CreeBarresCouleurs. Plain line series have no brush and are left alone. couleurDe recovers each
// base colour, so the brush rebuilt from it matches the first one.
void Applique3D(QChart* graphique, bool avec3D) {
    for (auto* serie : graphique->series()) {
        if (auto* camembert = qobject_cast<QPieSeries*>(serie)) {
            for (auto* tranche : camembert->slices())
                tranche->setBrush(brosse(couleurDe(tranche->brush()), avec3D));
        } else if (auto* barres = qobject_cast<QBarSeries*>(serie)) {
            for (auto* ensemble : barres->barSets())
                ensemble->setBrush(brosse(couleurDe(ensemble->brush()), avec3D));
        } else if (auto* aire = qobject_cast<QAreaSeries*>(serie)) {
            aire->setBrush(brosse(couleurDe(aire->brush()), avec3D));
        }
    }
}

// Starts checked, matching charts built with 3D. applique receives each new state; tying the
// connection to contexte ends it when contexte is destroyed. The box has no parent, so the caller
// must put it in a layout.
QCheckBox* CreeCase3D(QObject* contexte, std::function<void(bool avec3D)> applique) {
    auto* c = new QCheckBox(QStringLiteral("3D"));
    c->setObjectName(QStringLiteral("cb3D"));
    c->setChecked(true);
    QObject::connect(c, &QCheckBox::toggled, contexte, std::move(applique));
    return c;
}

QChartView* CreeVueGraphique(QChart* graphique, QWidget* parent) {
    auto* vue = new QChartView(graphique, parent);
    vue->setRenderHint(QPainter::Antialiasing);
    vue->setFrameShape(QFrame::NoFrame);
    return vue;
}

// setChart releases the previous chart without deleting it, so it is deleted here, after the view
// already holds the new one.
void RemplaceGraphique(QChartView* vue, QChart* graphique) {
    QChart* ancien = vue->chart();
    vue->setChart(graphique);
    delete ancien;
}

// Indexed by the enum's value, so the entries must stay in TypeGraphique's declaration order; a
// new or moved type needs its label here at the same position.
QString LibelleTypeGraphique(TypeGraphique type) {
    static const char* const kLibelles[] = {"Courbes",
                                            "Surfaces",
                                            "Surfaces cumulées",
                                            "Surfaces cumulées 100%",
                                            "Barres verticales",
                                            "Barres verticales empilées",
                                            "Barres verticales empilées 100%",
                                            "Barres horizontales",
                                            "Barres horizontales empilées",
                                            "Barres horizontales empilées 100%",
                                            "Secteurs"};
    return QString::fromUtf8(kLibelles[int(type)]);
}

namespace {

// These range tests rely on the enum's order: every bar type lies between BarresVerticales and
// BarresHorizontalesEmpilees100, the horizontal ones last.
bool estBarres(TypeGraphique t) {
    return t >= TypeGraphique::BarresVerticales && t <= TypeGraphique::BarresHorizontalesEmpilees100;
}
bool estHorizontal(TypeGraphique t) {
    return t >= TypeGraphique::BarresHorizontales && t <= TypeGraphique::BarresHorizontalesEmpilees100;
}
bool estCent(TypeGraphique t) {
    return t == TypeGraphique::SurfacesCumulees100 || t == TypeGraphique::BarresVerticalesEmpilees100 ||
           t == TypeGraphique::BarresHorizontalesEmpilees100;
}
// Every 100 % type counts as stacked too.
bool estEmpile(TypeGraphique t) {
    return estCent(t) || t == TypeGraphique::SurfacesCumulees ||
           t == TypeGraphique::BarresVerticalesEmpilees || t == TypeGraphique::BarresHorizontalesEmpilees;
}

// A point's mark: its place in its series' values and its text.
struct Marque {
    // The series whose axes map position to pixels; traceCourbesAires creates marks before their
    // series and sets this afterwards.
    QAbstractSeries* serie = nullptr;
    QPointF position;
    QString texte;
    bool negatif = false; // drawn below (left of) its point
};

// The marks of the points, drawn over the plot at their values' place, so that they follow the
// plot area when the window is resized or the legend moves.
class CalqueMarques final : public QGraphicsItem {
public:
    // The chart is the parent item, so the mark layer is deleted with the chart. A z-value of 100
    // draws it above the series.
    CalqueMarques(QChart* graphique, QList<Marque> marques, bool horizontal)
        : QGraphicsItem(graphique), m_graphique(graphique), m_marques(std::move(marques)),
          m_horizontal(horizontal) {
        setZValue(100);
    }
    // boundingRect follows the chart's rectangle, so the scene must be told before it changes or
    // it may keep repainting the old area. CreeGraphique calls this on every plotAreaChanged.
    void suit() {
        prepareGeometryChange();
        update();
    }
    QRectF boundingRect() const override { return m_graphique->rect(); }
    // Each mark is mapped to pixels at paint time, so the marks follow resizing. A box is the text
    // size plus 3 px on each side and 1 px above and below, placed 3 px beyond the point: above
    // it, or below it when negative; for horizontal bars right of it, or left when negative.
    void paint(QPainter* peintre, const QStyleOptionGraphicsItem*, QWidget*) override {
        QFont police = m_graphique->font();
        police.setPointSizeF(7.5);
        peintre->setFont(police);
        const QFontMetricsF mesure(police);
        for (const Marque& m : std::as_const(m_marques)) {
            const QPointF point = m_graphique->mapToPosition(m.position, m.serie);
            QRectF cadre(QPointF(), mesure.size(Qt::TextSingleLine, m.texte) + QSizeF(6, 2));
            cadre.moveCenter(point);
            if (m_horizontal) {
                if (m.negatif)
                    cadre.moveRight(point.x() - 3);
                else
                    cadre.moveLeft(point.x() + 3);
            } else if (m.negatif) {
                cadre.moveTop(point.y() + 3);
            } else {
                cadre.moveBottom(point.y() - 3);
            }
            peintre->setPen(QColor(0x90, 0x90, 0x90));
            peintre->setBrush(QColor(0xFF, 0xFF, 0xE1));
            peintre->drawRect(cadre);
            peintre->setPen(Qt::black);
            peintre->drawText(cadre, Qt::AlignCenter, m.texte);
        }
    }

private:
    QChart* m_graphique;
    QList<Marque> m_marques;
    bool m_horizontal;
};

// Percentages are rounded to whole numbers and amounts shown with two decimals, in French format:
// 12.6 becomes "13 %" and 1234.5 becomes 1 234,50 with a comma decimal. Aucune gives an empty
// string.
QString texteMarque(EtiquettesGraphique style, double valeur, double pourcentage, const QString& libelle,
                    const QString& legende) {
    const QLocale fr(QLocale::French, QLocale::France);
    const QString pct = fr.toString(pourcentage, 'f', 0) + QStringLiteral(" %");
    switch (style) {
    case EtiquettesGraphique::Pourcentage:
        return pct;
    case EtiquettesGraphique::Montant:
        return fr.toString(valeur, 'f', 2);
    case EtiquettesGraphique::Libelle:
        return libelle;
    case EtiquettesGraphique::LibellePourcentage:
        return libelle + QLatin1Char(' ') + pct;
    case EtiquettesGraphique::Legende:
        return legende;
    case EtiquettesGraphique::Aucune:
        break;
    }
    return QString();
}

// Magnitudes are summed so that negative values still count toward the shares.
double sommeAbsolue(const QList<double>& valeurs) {
    double somme = 0;
    for (double v : valeurs)
        somme += std::abs(v);
    return somme;
}

// The share of |valeur| in percent; -25 of a total of 200 gives 12.5. A total of 0 gives 0 rather
// than dividing by zero.
double part(double valeur, double total) {
    return total > 0 ? 100.0 * std::abs(valeur) / total : 0.0;
}

QColor couleurSerie(const SerieGraphique& s, int rang) {
    return s.couleur.isValid() ? s.couleur : CouleurPalette(rang);
}

// The page of abscissas shown and every series cut to it (missing values as 0).
struct PageGraphique {
    QStringList abscisses;
    QList<SerieGraphique> series;
};

// premierPoint is clamped to 0..size. Without a positive pointsParPage, or for pies, the page runs
// to the end. With 30 abscissas, premierPoint 24 and 12 per page, it keeps 6 points from index 24.
// Values are cut to the same window and padded with 0 to the page's length, so later loops can
// read every index below the abscissa count; couleursPoints are cut but not padded.
PageGraphique decoupe(const QStringList& abscisses, const QList<SerieGraphique>& series,
                      const OptionsGraphique& o) {
    const qsizetype premier = std::clamp<qsizetype>(o.premierPoint, 0, abscisses.size());
    const bool pagine = o.pointsParPage > 0 && o.type != TypeGraphique::Secteurs;
    const qsizetype nombre = pagine ? std::min<qsizetype>(o.pointsParPage, abscisses.size() - premier)
                                    : abscisses.size() - premier;
    PageGraphique page{abscisses.mid(premier, nombre), {}};
    for (const SerieGraphique& s : series) {
        SerieGraphique coupee{s.nom, s.couleur, s.valeurs.mid(premier, nombre),
                              s.couleursPoints.mid(premier, nombre)};
        coupee.valeurs.resize(nombre, 0.0);
        page.series << coupee;
    }
    return page;
}

// Only the first series is drawn. Slices are sized by magnitude, and their shares are taken from
// the sum of magnitudes, so a -25 slice shows beside the positive ones. Each slice takes its
// point's colour, else the palette by index.
void traceSecteurs(QChart* graphique, const PageGraphique& page, const OptionsGraphique& o) {
    auto* secteurs = new QPieSeries;
    // Marks outside the pie need room to be read whole.
    secteurs->setPieSize(o.etiquettes == EtiquettesGraphique::Aucune ? 0.75 : 0.45);
    if (!page.series.isEmpty()) {
        const SerieGraphique& s = page.series.first();
        const double total = sommeAbsolue(s.valeurs);
        for (int i = 0; i < s.valeurs.size(); ++i) {
            const double v = s.valeurs.at(i);
            // Values were padded to the abscissa count in decoupe, so this index is always valid.
            const QString& libelle = page.abscisses.at(i);
            auto* tranche = secteurs->append(libelle, std::abs(v));
            const QColor couleur =
                s.couleursPoints.value(i).isValid() ? s.couleursPoints.at(i) : CouleurPalette(i);
            tranche->setBrush(brosse(couleur, o.avec3D));
            tranche->setPen(Qt::NoPen);
            if (o.etiquettes != EtiquettesGraphique::Aucune) {
                tranche->setLabel(texteMarque(o.etiquettes, v, part(v, total), libelle, libelle));
                tranche->setLabelVisible(true);
            }
        }
    }
    graphique->addSeries(secteurs);
    // The legend names the slices whatever their marks read.
    const QList<QLegendMarker*> marqueurs = graphique->legend()->markers(secteurs);
    for (int i = 0; i < marqueurs.size() && i < page.abscisses.size(); ++i)
        marqueurs.at(i)->setLabel(page.abscisses.at(i));
}

// The value range the drawn points span, 0 included.
struct Etendue {
    double minimum = 0;
    double maximum = 0;
    void inclut(double v) {
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
};

// 100 % charts get a fixed 0..100 range, or -100..100 when any stacked end is negative. Other
// charts get the span of the points, rounded outward to tidy ticks by applyNiceNumbers. Labels are
// whole numbers from a span of 10, else two decimals: points in 0..3.5 read 1.50 and so on.
QValueAxis* axeValeurs(const Etendue& e, bool cent) {
    auto* axe = new QValueAxis;
    if (cent) {
        axe->setRange(e.minimum < 0 ? -100 : 0, 100);
    } else {
        axe->setRange(e.minimum, e.maximum > e.minimum ? e.maximum : e.minimum + 1);
        axe->applyNiceNumbers();
    }
    axe->setLabelFormat(e.maximum - e.minimum >= 10 || cent ? QStringLiteral("%.0f")
                                                            : QStringLiteral("%.2f"));
    return axe;
}

QBarCategoryAxis* axeAbscisses(const QStringList& abscisses) {
    auto* axe = new QBarCategoryAxis;
    axe->append(abscisses);
    // Upright labels are not cut once a dozen points share the axis.
    if (abscisses.size() > 6)
        axe->setLabelsAngle(-90);
    return axe;
}

// Lines, areas and stacked areas, with their marks.
void traceCourbesAires(QChart* graphique, const PageGraphique& page, const OptionsGraphique& o,
                       QList<Marque>& marques) {
    const qsizetype n = page.abscisses.size();
    const bool empile = estEmpile(o.type);
    const bool cent = estCent(o.type);
    // Feeds the 100 % types: series 30 and -10 at an abscissa give a total of 40, drawn as 75 and
    // -25.
    QList<double> totaux(n, 0.0); // per abscissa, the magnitude of every series
    for (const SerieGraphique& s : page.series)
        for (qsizetype i = 0; i < n; ++i)
            totaux[i] += std::abs(s.valeurs.at(i));
    // The stack height reached so far at each abscissa; each stacked series starts where the
    // previous ones ended.
    QList<double> cumul(n, 0.0);
    Etendue etendue;
    QList<QAbstractSeries*> traces;
    QList<QLineSeries*> ombres;
    int rang = 0;
    for (const SerieGraphique& s : page.series) {
        const QColor couleur = couleurSerie(s, rang++);
        const double total = sommeAbsolue(s.valeurs);
        QList<QPointF> hauts;
        QList<QPointF> bas;
        QList<Marque> marquesSerie;
        hauts.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            const double v = s.valeurs.at(i);
            // Marks show the raw value; for 100 % types the share is taken within its abscissa,
            // otherwise within its series.
            const double valeur = cent ? (totaux.at(i) > 0 ? 100.0 * v / totaux.at(i) : 0.0) : v;
            const double base = empile ? cumul.at(i) : 0.0;
            bas << QPointF(qreal(i), base);
            hauts << QPointF(qreal(i), base + valeur);
            if (empile)
                cumul[i] += valeur;
            etendue.inclut(base + valeur);
            if (o.etiquettes != EtiquettesGraphique::Aucune)
                marquesSerie << Marque{nullptr, hauts.last(),
                                       texteMarque(o.etiquettes, v,
                                                   cent ? part(v, totaux.at(i)) : part(v, total),
                                                   page.abscisses.at(i), s.nom),
                                       valeur < 0};
        }
        auto* ligne = new QLineSeries;
        ligne->setName(s.nom);
        ligne->replace(hauts);
        QAbstractSeries* trace = ligne;
        // Plain curves are lines, thicker in 3D and paired with a grey shadow. Areas fill between
        // hauts and bas: unstacked ones translucent (alpha 190) with a darker outline so overlaps
        // stay readable, stacked ones opaque with no outline.
        if (o.type == TypeGraphique::Courbes) {
            ligne->setPen(QPen(couleur, o.avec3D ? 3 : 2));
            if (o.avec3D) {
                auto* ombre = new QLineSeries;
                ombre->replace(hauts);
                ombre->setPen(QPen(QColor(0, 0, 0, 45), 4));
                ombres << ombre;
            }
        } else {
            auto* dessous = new QLineSeries;
            dessous->replace(bas);
            auto* aire = new QAreaSeries(ligne, dessous);
            aire->setName(s.nom);
            const QColor fond =
                empile ? couleur : QColor(couleur.red(), couleur.green(), couleur.blue(), 190);
            aire->setBrush(brosse(fond, o.avec3D));
            aire->setPen(empile ? QPen(Qt::NoPen) : QPen(couleur.darker(140), 1));
            trace = aire;
        }
        traces << trace;
        for (Marque& m : marquesSerie)
            m.serie = trace;
        marques << marquesSerie;
    }
    auto* axeX = axeAbscisses(page.abscisses);
    QValueAxis* axeY = axeValeurs(etendue, cent);
    graphique->addAxis(axeX, Qt::AlignBottom);
    graphique->addAxis(axeY, Qt::AlignLeft);
    // The shadows (each curve again, a little right and below, in translucent grey) go first so
    // that every curve is drawn over them; their offset is a share of the axes, the same at any
    // scale.
    const double dy = (axeY->max() - axeY->min()) * 0.008;
    for (QLineSeries* ombre : std::as_const(ombres)) {
        QList<QPointF> points = ombre->points();
        for (QPointF& p : points)
            p += QPointF(0.04, -dy);
        ombre->replace(points);
        graphique->addSeries(ombre);
        ombre->attachAxis(axeX);
        ombre->attachAxis(axeY);
        // The shadows stay out of the legend, which lists only the real series.
        for (QLegendMarker* m : graphique->legend()->markers(ombre))
            m->setVisible(false);
    }
    // Added after the shadows so that each curve is drawn over them.
    for (QAbstractSeries* trace : std::as_const(traces)) {
        graphique->addSeries(trace);
        trace->attachAxis(axeX);
        trace->attachAxis(axeY);
    }
}

// For a series coloured per point, the side-by-side types become stacked ones: each point's set is
// zero except at its own abscissa, and stacking draws that bar at full width at its place instead
// of in a slice 1/n wide. default covers BarresVerticales.
QAbstractBarSeries* nouvellesBarres(TypeGraphique type, bool parPoint) {
    switch (type) {
    case TypeGraphique::BarresVerticalesEmpilees:
        return new QStackedBarSeries;
    case TypeGraphique::BarresVerticalesEmpilees100:
        return new QPercentBarSeries;
    case TypeGraphique::BarresHorizontales:
        return parPoint ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                        : new QHorizontalBarSeries;
    case TypeGraphique::BarresHorizontalesEmpilees:
        return new QHorizontalStackedBarSeries;
    case TypeGraphique::BarresHorizontalesEmpilees100:
        return new QHorizontalPercentBarSeries;
    default:
        return parPoint ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries) : new QBarSeries;
    }
}

// Bars side by side, stacked or stacked to 100 %, with their marks. A series coloured per point
// gives one bar set per point, stacked so that each stands alone at its abscissa.
void traceBarres(QChart* graphique, const PageGraphique& page, const OptionsGraphique& o,
                 QList<Marque>& marques) {
    const qsizetype n = page.abscisses.size();
    // Only a lone series with per-point colours is split into one set per point.
    const bool parPoint = page.series.size() == 1 && !page.series.first().couleursPoints.isEmpty();
    const bool horizontal = estHorizontal(o.type);
    const bool empile = estEmpile(o.type) || parPoint;
    const bool cent = estCent(o.type);
    // Every type except plain side-by-side bars gets a darker outline, so stacked segments stay
    // apart.
    const bool contour =
        !(o.type == TypeGraphique::BarresVerticales || o.type == TypeGraphique::BarresHorizontales);
    QAbstractBarSeries* barres = nouvellesBarres(o.type, parPoint);

    // One set per series, or per point of a series coloured per point.
    struct Ensemble {
        QString nom;
        QColor couleur;
        QList<double> valeurs;
        double total = 0;
    };
    QList<Ensemble> ensembles;
    if (parPoint) {
        const SerieGraphique& s = page.series.first();
        const double total = sommeAbsolue(s.valeurs);
        for (qsizetype i = 0; i < n; ++i) {
            // Each set is zero except at its own point, and every set keeps the series' total, so
            // Montant and percentage marks match the whole series.
            QList<double> valeurs(n, 0.0);
            valeurs[i] = s.valeurs.at(i);
            ensembles << Ensemble{page.abscisses.at(i),
                                  s.couleursPoints.value(i).isValid() ? s.couleursPoints.at(i)
                                                                      : CouleurPalette(int(i)),
                                  valeurs, total};
        }
    } else {
        int rang = 0;
        for (const SerieGraphique& s : page.series)
            ensembles << Ensemble{s.nom, couleurSerie(s, rang++), s.valeurs, sommeAbsolue(s.valeurs)};
    }
    QList<double> totaux(n, 0.0);
    for (const Ensemble& e : std::as_const(ensembles))
        for (qsizetype i = 0; i < n; ++i)
            totaux[i] += std::abs(e.valeurs.at(i));
    // Positive and negative values stack separately from zero, so negative segments hang below the
    // axis: values 5, -3 and 4 end at 5, -3 and 9.
    QList<double> positifs(n, 0.0);
    QList<double> negatifs(n, 0.0);
    Etendue etendue;
    const qreal largeur = barres->barWidth();
    const qsizetype nombre = ensembles.size();
    for (qsizetype j = 0; j < nombre; ++j) {
        const Ensemble& e = ensembles.at(j);
        auto* ensemble = new QBarSet(e.nom);
        ensemble->append(e.valeurs);
        ensemble->setBrush(brosse(e.couleur, o.avec3D));
        ensemble->setPen(contour ? QPen(e.couleur.darker(150), 1) : QPen(Qt::NoPen));
        barres->append(ensemble);
        for (qsizetype i = 0; i < n; ++i) {
            const double v = e.valeurs.at(i);
            if (parPoint && i != j)
                continue;
            const double valeur = cent ? (totaux.at(i) > 0 ? 100.0 * v / totaux.at(i) : 0.0) : v;
            double bout = valeur;
            qreal centre = qreal(i);
            if (empile) {
                QList<double>& pile = valeur < 0 ? negatifs : positifs;
                pile[i] += valeur;
                bout = pile.at(i);
            } else {
                // Side by side, set j of nombre takes its slice of the group's width: with two
                // sets, bar 0 is centred at i - largeur / 4 and bar 1 at i + largeur / 4.
                centre = qreal(i) - largeur / 2 + largeur / qreal(nombre) * (qreal(j) + 0.5);
            }
            etendue.inclut(bout);
            if (o.etiquettes == EtiquettesGraphique::Aucune)
                continue;
            const QString texte =
                texteMarque(o.etiquettes, v, cent ? part(v, totaux.at(i)) : part(v, e.total),
                            page.abscisses.at(i), e.nom);
            // A mark sits at the bar's end, the top of the stack when stacked; horizontal bars
            // swap the coordinates because their values run along x.
            marques << Marque{barres, horizontal ? QPointF(bout, centre) : QPointF(centre, bout), texte,
                              valeur < 0};
        }
    }
    graphique->addSeries(barres);
    QBarCategoryAxis* axeCategories = axeAbscisses(page.abscisses);
    QValueAxis* axeMontants = axeValeurs(etendue, cent);
    graphique->addAxis(axeCategories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    graphique->addAxis(axeMontants, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    // axeAbscisses may have turned the labels to -90 degrees for a bottom axis; on the left axis
    // the labels read upright.
    if (horizontal)
        axeCategories->setLabelsAngle(0);
    barres->attachAxis(axeCategories);
    barres->attachAxis(axeMontants);
}

} // namespace

QChart* CreeGraphique(const QStringList& abscisses, const QList<SerieGraphique>& series,
                      const OptionsGraphique& options) {
    QChart* graphique = nouveauGraphique();
    // Each title line is HTML-escaped before the first one is bolded, so the text cannot inject
    // markup; titre is not empty here, so first() exists.
    if (!options.titre.isEmpty()) {
        QStringList lignes;
        for (const QString& ligne : options.titre)
            lignes << ligne.toHtmlEscaped();
        lignes.first() = QStringLiteral("<b>%1</b>").arg(lignes.first());
        graphique->setTitle(lignes.join(QStringLiteral("<br>")));
    }
    const PageGraphique page = decoupe(abscisses, series, options);
    QList<Marque> marques;
    if (options.type == TypeGraphique::Secteurs)
        traceSecteurs(graphique, page, options);
    else if (estBarres(options.type))
        traceBarres(graphique, page, options, marques);
    else
        traceCourbesAires(graphique, page, options, marques);
    // Pies carry their text on their slices, so only bars, curves and areas produce a mark layer.
    // The layer is a child of the chart and the connection uses the chart as its context, so both
    // end with the chart.
    if (!marques.isEmpty()) {
        auto* calque = new CalqueMarques(graphique, std::move(marques), estHorizontal(options.type));
        QObject::connect(graphique, &QChart::plotAreaChanged, graphique, [calque] { calque->suit(); });
    }
    // LegendeGraphique values other than Aucune and EnDessous put the legend on the right.
    graphique->legend()->setVisible(options.legende != LegendeGraphique::Aucune);
    graphique->legend()->setAlignment(options.legende == LegendeGraphique::EnDessous ? Qt::AlignBottom
                                                                                     : Qt::AlignRight);
    return graphique;
}
