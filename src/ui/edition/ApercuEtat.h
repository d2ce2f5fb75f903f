#pragma once

#include "base/AncModale.h"
#include "edition/EtatPagine.h"

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class TModeleMiniatures;
class TVuePageEtat;

// The preview of a report: one page at a time drawn on demand, opened on page 1 at 100 %, with
// printing, export, zoom, page navigation, thumbnails, find and the outline of group headers
// (collapsed). Nothing in it can be edited.
class TfApercuEtat final : public TfAncModale {
    Q_OBJECT
public:
    explicit TfApercuEtat(DescriptionEtat etat, QWidget* parent = nullptr);
    ~TfApercuEtat() override;

    const TEtatPagine& etat() const { return m_etat; }
    int page() const { return m_page; }
    double zoom() const { return m_zoom; }

    // Shows that page (from 0), kept within the report.
    void allerPage(int page);
    void zoomAvant();
    void zoomArriere();
    // The zoom at which the page's width fills the view.
    void ajusteLargeur();
    // Highlights the next cell holding the find box's text and turns to its page; from the
    // start of the report once the end is passed; a box says when the text is nowhere.
    void chercheSuivant();
    // The print dialog, then every page (or the range chosen) to the printer.
    void imprime();
    // The save dialog with one filter per kind, then the export with its progress.
    void exporte();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAction* creeAction(const char* nom, const QString& texte, const QKeySequence& raccourci,
                        const std::function<void()>& faire);
    void construitPlan();
    void majZoom();
    void majPage();

    TEtatPagine m_etat;
    int m_page = 0;
    double m_zoom = 1.0;
    QString m_recherche;
    int m_pageOccurrence = -1;
    int m_ordreOccurrence = -1;

    QLabel* m_lPage;
    QLabel* m_lZoom;
    QLineEdit* m_edRecherche;
    QTabWidget* m_tabVolet;
    QTreeWidget* m_twPlan;
    QListView* m_lvMiniatures;
    TModeleMiniatures* m_miniatures;
    QScrollArea* m_saPage;
    TVuePageEtat* m_vuePage;
};
