#pragma once

#include "base/AncModale.h"
#include "base/Donnees.h"
#include "reports/ToolChart.h"

#include <QList>
#include <QString>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollBar;
class QVBoxLayout;

// One row of the table a chart window draws: the item (category, account or category type) whose
// series it belongs to, the point's label and its value.
struct LigneGraphique {
    int cle = 0;
    QString point;
    double valeur = 0;
};

// One item of the check list, with the key its rows carry.
struct ElementGraphique {
    int cle = 0;
    QString libelle;
};

// The base of the chart windows: a chart of the table its window reads, restyled by the user
// (type, marks, legend, "3D", which items and in what colour, points per page), printed, saved
// as a picture, redrawn whenever an option changes and read again when the data it shows changes.
class TfGraphique : public TfAncModale {
    Q_OBJECT
public:
    OptionsGraphique options() const;
    QChart* graphique() const;
    // The abscissas of every page, in the order of the rows.
    const QStringList& abscisses() const { return m_abscissesDessinees; }
    // How many times the table was read: once at opening, then once per change of its data.
    int nombreLectures() const { return m_lectures; }

    // Draws the chart again from the table already read, under the busy cursor.
    void redessine();
    // Tick every item, none, or turn each over; then redraw.
    void toutSelectionner();
    void toutDeselectionner();
    void inverseSelection();
    // The colour dialog on the selected item's colour; redraws with the colour chosen.
    void modifieCouleur();
    // The print dialog, then the chart scaled to the page, its proportions kept.
    void imprime();
    // The save dialog, then the chart as BMP, PNG or SVG by the name's extension, written whole
    // or not at all; any other extension is refused with a box and writes nothing.
    void enregistreSous();
    void enregistre(const QString& chemin);
    // "Plein écran" maximises the window and becomes "Réduire", which restores it.
    void basculePleinEcran();
    // Reads the table again and redraws when `quoi` touches what it was read from.
    void Recharge(Donnees quoi);

protected:
    // `titre` is the chart's first title line, `periode` its second.
    TfGraphique(const QString& caption, const QString& titre, const QString& periode, QWidget* parent);

    // Reads the table (through fixeTable). Called by demarre and Recharge.
    virtual void lit() = 0;
    // The rows in drawing order (each item's rows together) and the items in list order. With one
    // period every item is a point of a single series; otherwise each item is a series.
    void fixeTable(QList<LigneGraphique> lignes, const QList<ElementGraphique>& elements, bool unePeriode);
    // What the table is read from.
    virtual Donnees donneesLues() const { return Donnee::Operations | Donnee::Comptes | Donnee::Listes; }
    // What a row's value is drawn as.
    virtual double valeurPoint(double valeur) const { return valeur; }
    // Whether items whose every drawn value is 0 are left out.
    virtual bool masqueNonMouvementes() const { return false; }
    // A check box of the window's own, under "Afficher en 3D"; toggling it redraws.
    QCheckBox* ajouteCase(const QString& texte, const char* nom);
    // Reads the table and draws; the subclass calls it at the end of its constructor.
    void demarre();

    void showEvent(QShowEvent* event) override;

private:
    void construitPanneau();
    void remplitTypes();
    void fixeCoches(Qt::CheckState (*etat)(Qt::CheckState));
    void fixeCouleur(QListWidgetItem* element, const QColor& couleur);

    QString m_titre;
    QString m_periode;
    QList<LigneGraphique> m_lignes;
    QStringList m_abscisses; // several periods: every point label, in the order of the rows
    QStringList m_abscissesDessinees;
    bool m_unePeriode = false;
    int m_lectures = 0;
    bool m_pleinEcran = false;
    bool m_place = false;

    QWidget* m_zone; // what is printed and saved: the chart and the legend under it
    QChartView* m_vue;
    QWidget* m_lgLegende;
    QScrollBar* m_sbPage;
    QComboBox* m_cbType;
    QComboBox* m_cbEtiquettes;
    QComboBox* m_cbLegende;
    QCheckBox* m_cb3D;
    QVBoxLayout* m_cases;
    QListWidget* m_clbElements;
    QScrollBar* m_sbPoints;
    QLabel* m_lPoints;
    QPushButton* m_bPleinEcran;
};
