#include "reports/ToolChart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLinearGradient>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

const QColor Palette[] = {QColor(0x3B, 0x6E, 0xA5), QColor(0xE0, 0x7B, 0x24), QColor(0x4C, 0x9A, 0x2A),
                          QColor(0xC0, 0x30, 0x30), QColor(0x7D, 0x4E, 0xA8), QColor(0x2A, 0x9D, 0x9A),
                          QColor(0xD4, 0xA0, 0x17), QColor(0x8C, 0x56, 0x3A), QColor(0xD1, 0x5C, 0x9B),
                          QColor(0x6B, 0x7B, 0x8C)};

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

QColor CouleurPalette(int rang) {
    constexpr int n = int(std::size(Palette));
    return Palette[((rang % n) + n) % n];
}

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
        grille->setColumnStretch(colonne + 1, 1);
    }
}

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
    double minimum = 0;
    double maximum = 0;
    int rang = 0;
    for (const auto& s : series) {
        auto* ligne = new QLineSeries;
        ligne->setName(s.nom);
        QList<QPointF> points;
        points.reserve(std::min(s.valeurs.size(), nombrePoints));
        for (int i = 0; i < s.valeurs.size() && i < nombrePoints; ++i) {
            points.append(QPointF(abscisse(i), s.valeurs.at(i)));
            minimum = std::min(minimum, s.valeurs.at(i));
            maximum = std::max(maximum, s.valeurs.at(i));
        }
        ligne->replace(points);
        const QColor couleur = s.couleur.isValid() ? s.couleur : CouleurPalette(rang);
        QAbstractSeries* trace = ligne;
        if (avec3D) {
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
    axeY->setRange(minimum, maximum > minimum ? maximum * 1.05 : minimum + 1);
    graphique->legend()->setAlignment(Qt::AlignBottom);
    return graphique;
}

} // namespace

QChart* CreeCourbes(const QStringList& abscisses, const QList<SerieGraphique>& series, bool avec3D) {
    auto* axeX = new QBarCategoryAxis;
    axeX->append(abscisses);
    // The category axis places point i at abscissa i.
    return traceCourbes(nouveauGraphique(), axeX, series, avec3D, std::numeric_limits<qsizetype>::max(),
                        [](int i) { return qreal(i); });
}

QChart* CreeCourbesDates(const QList<QDate>& dates, const QList<SerieGraphique>& series, bool avec3D) {
    auto* axeX = new QDateTimeAxis;
    axeX->setFormat(QStringLiteral("MM/yyyy"));
    axeX->setTickCount(std::clamp(int(dates.size()), 2, 7));
    if (!dates.isEmpty())
        axeX->setRange(dates.first().startOfDay(), dates.last().startOfDay());
    return traceCourbes(nouveauGraphique(), axeX, series, avec3D, dates.size(),
                        [&dates](int i) { return qreal(dates.at(i).startOfDay().toMSecsSinceEpoch()); });
}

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

QChartView* CreeVueGraphique(QChart* graphique, QWidget* parent) {
    auto* vue = new QChartView(graphique, parent);
    vue->setRenderHint(QPainter::Antialiasing);
    vue->setFrameShape(QFrame::NoFrame);
    return vue;
}

void RemplaceGraphique(QChartView* vue, QChart* graphique) {
    QChart* ancien = vue->chart();
    vue->setChart(graphique);
    delete ancien;
}
