#pragma once

#include "edition/DescriptionEtat.h"
#include "edition/ParcoursEtat.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;

// The progress of a long step: (done, total); false once the user has cancelled.
using ProgressionEtat = std::function<bool(int faites, int total)>;

// A report paginated in one pass that keeps only where each page starts (the walk's cursor),
// never a drawing: any page is drawn on demand onto a printer, a PDF writer or an image.
class TEtatPagine final {
public:
    explicit TEtatPagine(DescriptionEtat etat);

    // Paginates again, after the description changed (the detail band shown or hidden).
    void pagine();
    DescriptionEtat& description() { return m_etat; }
    const DescriptionEtat& description() const { return m_etat; }

    int nombrePages() const { return int(m_pages.size()); }
    QSizeF taillePageMm() const;

    // A group header of the outline: its level, text and page (from 0).
    struct EntreePlan {
        int niveau = 0;
        QString libelle;
        int page = 0;
    };
    const QList<EntreePlan>& plan() const { return m_plan; }

    // Draws the page (from 0) with the painter's coordinates in tenths of a millimetre from the
    // paper's top-left corner (see PreparePeintre).
    void dessinePage(QPainter& peintre, int page) const;
    // The page as a white image of that resolution.
    QImage imagePage(int page, double pixelsParMm) const;
    // Prints the pages from `premiere` to `derniere` (-1: the last) onto the device laid out as A4
    // without margins (the report draws its own); false when cancelled or the device fails.
    bool imprime(QPagedPaintDevice& appareil, const ProgressionEtat& progression = {}, int premiere = 0,
                 int derniere = -1) const;

    // A line placed on a page: the line, its area in millimetres, its template context.
    using VisiteurLigne =
        std::function<void(const LigneEtat& ligne, const QRectF& zoneMm, const ContexteVariables& contexte)>;
    // Visits every line of the page in drawing order.
    void parcourtPage(int page, const VisiteurLigne& visiteur) const;
    // The area, in millimetres, of a cell on a line placed at `zoneLigne`.
    QRectF zoneCellule(const CelluleEtat& cellule, const QRectF& zoneLigne) const;

    // A cell whose text holds what was searched.
    struct Occurrence {
        int page = 0;
        int ordre = 0; // the cell's rank on its page
        QRectF zoneMm;
    };
    // The first cell after (page, ordre) whose text holds `texte`, case ignored; nothing when
    // no later cell does.
    std::optional<Occurrence> cherche(const QString& texte, int page, int ordre) const;

    // Scales the painter for a device of that resolution (see dessinePage).
    static void PreparePeintre(QPainter& peintre, double pixelsParMm);

private:
    double debutCorps(int page, const CurseurEtat& curseur) const;
    double basCorps() const;
    QList<LigneEtat> entetesRepetees(const CurseurEtat& curseur) const;
    QList<LigneEtat> enteteColonnes() const;

    DescriptionEtat m_etat;
    QList<CurseurEtat> m_pages;
    QList<EntreePlan> m_plan;
    QList<double> m_bords; // left edge of each column, then the right edge, in mm
};
