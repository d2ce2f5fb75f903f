/*
 * Lays out a report on A4 pages and draws them. The constructor paginates once: pagine computes
 * column edges in millimetres, then walks the body with ParcoursEtat, recording the cursor that
 * starts each page and a plan entry per group header. Later calls replay a page from its stored
 * cursor through parcourtPage. It places the page header, the title on the first page, the column
 * headings, the repeated group headers and the body, then the page footer at the bottom. Drawing,
 * printing, imaging and search all go through it, in millimetres that are turned into tenths of a
 * millimetre only for the painter.
 */
#include "edition/EtatPagine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// Drawing coordinates are tenths of a millimetre, fine enough for whole-pixel font sizes.
constexpr double kUnitesParMm = 10.0;
// Gap left below the page header and below the title.
constexpr double kEcartMm = 1.5;
// Inner horizontal padding of cell text, on each side.
constexpr double kRetraitMm = 0.8;
// One typographic point in millimetres.
constexpr double kPointEnMm = 25.4 / 72.0;
// Top colour of the title gradient.
const QColor kGrisDegrade(0xC8, 0xC8, 0xC8);

QRectF EnUnites(const QRectF& zoneMm) {
    return {zoneMm.x() * kUnitesParMm, zoneMm.y() * kUnitesParMm, zoneMm.width() * kUnitesParMm,
            zoneMm.height() * kUnitesParMm};
}

QFont PoliceCellule(double taillePoints, const CelluleEtat& cellule) {
    QFont police(QStringLiteral("DejaVu Sans"));
    // Size in pixels of the drawing unit: 9 pt gives 9 × 0.3528 × 10 ≈ 31.75, rounded to 32, and
    // never below 1.
    police.setPixelSize(std::max(1, int(std::lround(taillePoints * kPointEnMm * kUnitesParMm))));
    police.setBold(cellule.gras);
    police.setItalic(cellule.italique);
    return police;
}

// The picture as large as the area allows, its proportions kept, placed as `alignement` says.
void DessineImage(QPainter& peintre, const QImage& image, const QRectF& zone, Qt::Alignment alignement) {
    if (image.isNull() || zone.isEmpty())
        return;
    // Scaled to fit with its proportions kept. It sits left by default, centred or right-aligned
    // across, and always centred down: a 200×100 image in a 50×50 area becomes 50×25, starting
    // 12.5 below the area's top.
    const QSizeF taille = QSizeF(image.size()).scaled(zone.size(), Qt::KeepAspectRatio);
    QRectF cible(zone.topLeft(), taille);
    if (alignement & Qt::AlignHCenter)
        cible.moveLeft(zone.center().x() - taille.width() / 2);
    else if (alignement & Qt::AlignRight)
        cible.moveRight(zone.right());
    cible.moveTop(zone.center().y() - taille.height() / 2);
    peintre.drawImage(cible, image);
}

void DessineLigne(QPainter& peintre, const TEtatPagine& etatPagine, const LigneEtat& ligne,
                  const QRectF& zoneMm, const ContexteVariables& contexte) {
    const DescriptionEtat& etat = etatPagine.description();
    const QRectF zone = EnUnites(zoneMm);
    // Line background first, then rules, then each cell's background, frame and content, so text
    // is painted over the fills.
    if (ligne.fond.isValid())
        peintre.fillRect(zone, ligne.fond);
    // A cutting line's dashes are drawn in paper units, so they show at any resolution.
    peintre.setPen(ligne.filetPointille ? QPen(Qt::black, 0.25 * kUnitesParMm, Qt::DashLine)
                                        : QPen(Qt::black, 0));
    if (ligne.filetDessus)
        peintre.drawLine(zone.topLeft(), zone.topRight());
    if (ligne.filetDessous)
        peintre.drawLine(zone.bottomLeft(), zone.bottomRight());
    // A zero-width QPen is a cosmetic one-pixel pen.
    peintre.setPen(QPen(Qt::black, 0));
    // A line's own font size wins over the report's when it is positive.
    const double taille = ligne.taillePolice > 0 ? ligne.taillePolice : etat.taillePolice;
    for (const CelluleEtat& cellule : ligne.cellules) {
        if (cellule.fond.isValid())
            peintre.fillRect(EnUnites(etatPagine.zoneCellule(cellule, zoneMm)), cellule.fond);
        if (cellule.cadre)
            peintre.drawRect(EnUnites(etatPagine.zoneCellule(cellule, zoneMm)));
        // Image cells draw the picture held in their value and skip the text path.
        if (GenreDe(cellule, etat) == GenreCellule::Image) {
            DessineImage(peintre, cellule.valeur.value<QImage>(),
                         EnUnites(etatPagine.zoneCellule(cellule, zoneMm)), AlignementDe(cellule, etat));
            continue;
        }
        const QString texte = TexteCellule(cellule, etat, contexte);
        if (texte.isEmpty())
            continue;
        // Text is inset by 0.8 mm on each side and cut with an ellipsis when wider than what is
        // left, so it stays inside its cell.
        const QRectF zoneTexte = EnUnites(etatPagine.zoneCellule(cellule, zoneMm))
                                     .adjusted(kRetraitMm * kUnitesParMm, 0, -kRetraitMm * kUnitesParMm, 0);
        peintre.setFont(PoliceCellule(taille, cellule));
        const QString visible =
            QFontMetricsF(peintre.font()).elidedText(texte, Qt::ElideRight, std::max(0.0, zoneTexte.width()));
        peintre.drawText(zoneTexte, int(AlignementDe(cellule, etat) | Qt::AlignVCenter), visible);
    }
}

} // namespace

// Paginates at once, so the pages and the plan are ready after construction.
TEtatPagine::TEtatPagine(DescriptionEtat etat) : m_etat(std::move(etat)) {
    pagine();
}

QSizeF TEtatPagine::taillePageMm() const {
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // Landscape swaps the A4 dimensions.
    return m_etat.orientation == QPageLayout::Landscape ? a4.transposed() : a4;
}

// The body ends where the page footer starts: page height less the bottom margin and the footer
// height.
double TEtatPagine::basCorps() const {
    return taillePageMm().height() - m_etat.margeMm - ParcoursEtat::Hauteur(m_etat, m_etat.piedPage);
}

// Headings are centred and ruled below; there are none when the report turns them off.
QList<LigneEtat> TEtatPagine::enteteColonnes() const {
    if (!m_etat.enteteColonnes)
        return {};
    LigneEtat ligne = LigneTitresColonnes(m_etat);
    ligne.filetDessous = true;
    for (CelluleEtat& c : ligne.cellules)
        c.alignement = Qt::AlignHCenter;
    return {ligne};
}

// Each group marked to repeat and still open at the cursor gets its header again, built from that
// group's starting row, outermost level first.
QList<LigneEtat> TEtatPagine::entetesRepetees(const CurseurEtat& curseur) const {
    QList<LigneEtat> lignes;
    for (int niveau = 0; niveau < m_etat.groupes.size(); ++niveau) {
        const GroupeEtat& groupe = m_etat.groupes[niveau];
        if (groupe.repeteEntete && groupe.entete && curseur.groupeOuvert(niveau))
            lignes += groupe.entete(curseur.debuts[niveau]);
    }
    return lignes;
}

// Top of the body: margin, page header plus gap, title plus gap on page 0 only, headings, and
// repeated group headers from page 1 on. It follows the order used by parcourtPage, so the space
// counted matches what is drawn.
double TEtatPagine::debutCorps(int page, const CurseurEtat& curseur) const {
    double y = m_etat.margeMm;
    if (!m_etat.entetePage.isEmpty())
        y += ParcoursEtat::Hauteur(m_etat, m_etat.entetePage) + kEcartMm;
    if (page == 0 && !m_etat.titreEtat.isEmpty())
        y += ParcoursEtat::Hauteur(m_etat, m_etat.titreEtat) + kEcartMm;
    y += ParcoursEtat::Hauteur(m_etat, enteteColonnes());
    if (page > 0)
        y += ParcoursEtat::Hauteur(m_etat, entetesRepetees(curseur));
    return y;
}

void TEtatPagine::pagine() {
    m_bords.clear();
    double poids = 0;
    for (const ColonneEtat& c : m_etat.colonnes)
        poids += std::max(0.0, c.poids);
    // Column edges: one per column start, then the right edge, so m_bords has one entry more than
    // there are columns. A 190 mm width from a 10 mm margin with weights 1 and 3 gives 10, 57.5
    // and 200.
    const double largeur = taillePageMm().width() - 2 * m_etat.margeMm;
    double x = m_etat.margeMm;
    for (const ColonneEtat& c : m_etat.colonnes) {
        m_bords << x;
        x += poids > 0 ? largeur * std::max(0.0, c.poids) / poids : 0;
    }
    m_bords << m_etat.margeMm + largeur;

    m_pages.clear();
    m_plan.clear();
    // Page 0 starts at the first cursor; each later page stores the cursor from just before its
    // first block.
    CurseurEtat curseur = ParcoursEtat::Debut(m_etat);
    m_pages << curseur;
    const double bas = basCorps();
    double haut = debutCorps(0, curseur);
    double y = haut;
    // Height of one master row, added to a group header's need so that the header is never left
    // alone at the foot of a page.
    const double hauteurMaitre = m_etat.lignesParMaitre * m_etat.hauteurLigneMm;
    for (;;) {
        const CurseurEtat avant = curseur;
        const std::optional<BlocEtat> bloc = ParcoursEtat::Suivant(m_etat, curseur, false);
        if (!bloc)
            break;
        // A group header never ends a page: it goes with the first row under it.
        const bool entete = bloc->genre == BlocEtat::Genre::EnteteGroupe;
        const double besoin = bloc->hauteurMm + (entete ? hauteurMaitre : 0);
        // A group flagged nouvellePage forces a break before its header, except on the first row.
        const bool saut = entete && bloc->ligne > 0 && m_etat.groupes[bloc->index].nouvellePage;
        // A page breaks only when something already sits on it (y > haut), so an oversized block
        // is still placed on a fresh page instead of breaking again; the 1e-9 absorbs rounding.
        if ((saut || y + besoin > bas + 1e-9) && y > haut) {
            m_pages << avant;
            // The new page's top depends on the cursor, since the repeated headers depend on which
            // groups are open.
            haut = debutCorps(int(m_pages.size()) - 1, avant);
            y = haut;
        }
        if (entete) {
            const GroupeEtat& groupe = m_etat.groupes[bloc->index];
            // Plan entry: the group level, the label (libellePlan when set, else the group key)
            // and the page index where the header lands.
            m_plan << EntreePlan{
                bloc->index, groupe.libellePlan ? groupe.libellePlan(bloc->ligne) : groupe.cle(bloc->ligne),
                int(m_pages.size()) - 1};
        }
        // Advances by the block's own height; the extra master height only served the break test.
        y += bloc->hauteurMm;
    }
}

// The first column is clamped into range, and the cell spans from that column's left edge to the
// right edge of its last one; with no columns the whole line is used.
QRectF TEtatPagine::zoneCellule(const CelluleEtat& cellule, const QRectF& zoneLigne) const {
    if (m_etat.colonnes.isEmpty())
        return zoneLigne;
    const int premiere = std::clamp(cellule.colonne, 0, int(m_etat.colonnes.size()) - 1);
    const int derniere = std::max(premiere, DerniereColonne(cellule, m_etat));
    return {m_bords[premiere], zoneLigne.y(), m_bords[derniere + 1] - m_bords[premiere], zoneLigne.height()};
}

// A page out of range visits nothing. Lines get page-wide rectangles in millimetres, and the
// context carries the 1-based page number.
void TEtatPagine::parcourtPage(int page, const VisiteurLigne& visiteur) const {
    if (page < 0 || page >= m_pages.size())
        return;
    const double gauche = m_etat.margeMm;
    const double largeur = taillePageMm().width() - 2 * m_etat.margeMm;
    ContexteVariables contexte;
    contexte.page = page + 1;
    double y = m_etat.margeMm;
    const auto place = [&](const QList<LigneEtat>& lignes, const ContexteVariables& ctx) {
        for (const LigneEtat& ligne : lignes) {
            const double h = ParcoursEtat::HauteurLigne(m_etat, ligne);
            visiteur(ligne, QRectF(gauche, y, largeur, h), ctx);
            y += h;
        }
    };
    CurseurEtat curseur = m_pages[page];
    if (!m_etat.entetePage.isEmpty()) {
        place(m_etat.entetePage, contexte);
        y += kEcartMm;
    }
    if (page == 0 && !m_etat.titreEtat.isEmpty()) {
        place(m_etat.titreEtat, contexte);
        y += kEcartMm;
    }
    place(enteteColonnes(), contexte);
    if (page > 0)
        place(entetesRepetees(curseur), contexte);

    // The body stops at the next page's stored cursor, or at the end of the data on the last page.
    const CurseurEtat* fin = page + 1 < m_pages.size() ? &m_pages[page + 1] : nullptr;
    while (!fin || !curseur.memePosition(*fin)) {
        std::optional<BlocEtat> bloc = ParcoursEtat::Suivant(m_etat, curseur, true);
        if (!bloc)
            break;
        bloc->contexte.page = contexte.page;
        // Master and detail lines take the report's fixed line height, matching the pagination;
        // other blocks take each line's own height.
        const double h = m_etat.hauteurLigneMm;
        if (bloc->genre == BlocEtat::Genre::Maitre || bloc->genre == BlocEtat::Genre::Detail) {
            // Their lines take the report's line height, as the pagination counted them.
            for (const LigneEtat& ligne : bloc->lignes) {
                visiteur(ligne, QRectF(gauche, y, largeur, h), bloc->contexte);
                y += h;
            }
        } else {
            place(bloc->lignes, bloc->contexte);
        }
    }
    // The footer is anchored at basCorps, however much of the body was filled.
    y = basCorps();
    place(m_etat.piedPage, contexte);
}

void TEtatPagine::dessinePage(QPainter& peintre, int page) const {
    // On the first page, a gradient from grey at the top to white at the bottom goes under the
    // title, at the height where parcourtPage places it.
    if (page == 0 && m_etat.titreDegrade && !m_etat.titreEtat.isEmpty()) {
        double haut = m_etat.margeMm;
        if (!m_etat.entetePage.isEmpty())
            haut += ParcoursEtat::Hauteur(m_etat, m_etat.entetePage) + kEcartMm;
        const QRectF zone = EnUnites(QRectF(m_etat.margeMm, haut, taillePageMm().width() - 2 * m_etat.margeMm,
                                            ParcoursEtat::Hauteur(m_etat, m_etat.titreEtat)));
        QLinearGradient degrade(zone.topLeft(), zone.bottomLeft());
        degrade.setColorAt(0, kGrisDegrade);
        degrade.setColorAt(1, Qt::white);
        peintre.fillRect(zone, degrade);
    }
    parcourtPage(page, [&](const LigneEtat& ligne, const QRectF& zone, const ContexteVariables& contexte) {
        DessineLigne(peintre, *this, ligne, zone, contexte);
    });
}

void TEtatPagine::PreparePeintre(QPainter& peintre, double pixelsParMm) {
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    // Scales so that one drawing unit is a tenth of a millimetre: at 4 pixels per millimetre the
    // scale is 0.4.
    peintre.scale(pixelsParMm / kUnitesParMm, pixelsParMm / kUnitesParMm);
}

QImage TEtatPagine::imagePage(int page, double pixelsParMm) const {
    const QSizeF taille = taillePageMm() * pixelsParMm;
    // At least 1×1 pixel; the white fill is the paper colour.
    QImage image(std::max(1, int(taille.width())), std::max(1, int(taille.height())), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter peintre(&image);
    PreparePeintre(peintre, pixelsParMm);
    dessinePage(peintre, page);
    return image;
}

bool TEtatPagine::imprime(QPagedPaintDevice& appareil, const ProgressionEtat& progression, int premiere,
                          int derniere) const {
    // A4 in the report's orientation with no device margins, so the report's own margins are the
    // only ones.
    appareil.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), m_etat.orientation, QMarginsF()));
    QPainter peintre;
    if (!peintre.begin(&appareil))
        return false;
    // Device DPI divided by 25.4 gives pixels per millimetre.
    PreparePeintre(peintre, appareil.logicalDpiX() / 25.4);
    // The range is clamped to existing pages, and a negative `derniere` means up to the last one.
    // Progress is reported before each page as pages done out of the total, and a false stops
    // printing.
    const int debut = std::clamp(premiere, 0, nombrePages() - 1);
    const int fin = derniere < 0 ? nombrePages() - 1 : std::clamp(derniere, debut, nombrePages() - 1);
    const int total = fin - debut + 1;
    for (int page = debut; page <= fin; ++page) {
        if (progression && !progression(page - debut, total))
            return false;
        // newPage only between pages, since the device opens on a fresh one.
        if (page > debut && !appareil.newPage())
            return false;
        dessinePage(peintre, page);
    }
    if (progression)
        progression(total, total);
    return peintre.end();
}

// Searches case-insensitively from page `page` on, ranking cells in visit order within each page.
// On the starting page only ranks after `ordre` count, so passing the last match's page and rank
// finds the next one. Gives the first match's page, rank and cell rectangle in millimetres; empty
// text finds nothing.
std::optional<TEtatPagine::Occurrence> TEtatPagine::cherche(const QString& texte, int page, int ordre) const {
    if (texte.isEmpty())
        return std::nullopt;
    for (int p = std::max(0, page); p < nombrePages(); ++p) {
        std::optional<Occurrence> trouvee;
        int rang = 0;
        parcourtPage(p, [&](const LigneEtat& ligne, const QRectF& zone, const ContexteVariables& contexte) {
            for (const CelluleEtat& cellule : ligne.cellules) {
                const int r = rang++;
                if (trouvee || (p == page && r <= ordre))
                    continue;
                if (TexteCellule(cellule, m_etat, contexte).contains(texte, Qt::CaseInsensitive))
                    trouvee = Occurrence{p, r, zoneCellule(cellule, zone)};
            }
        });
        if (trouvee)
            return trouvee;
    }
    return std::nullopt;
}
