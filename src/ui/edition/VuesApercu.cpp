/*
 * A preview page widget and a thumbnail list model that both read the same paginated report by
 * reference, so the report must outlive them, and recharge must follow a new pagination. The
 * widget redraws its page at every paint at its own scale, then overlays the highlight in widget
 * pixels. The model renders a thumbnail the first time a view asks for one, at 0.5 pixels per
 * millimetre, and keeps at most 64 of them.
 */
#include "edition/VuesApercu.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr double kPixelsParMmMiniature = 0.5;
constexpr int kMiniaturesGardees = 64;

} // namespace

TVuePageEtat::TVuePageEtat(const TEtatPagine& etat, QWidget* parent) : QWidget(parent), m_etat(etat) {
    setObjectName(QStringLiteral("vuePage"));
    // Valid because every paint fills its whole area with white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVuePageEtat::setPage(int page) {
    m_page = page;
    update();
}

void TVuePageEtat::setEchelle(double pixelsParMm) {
    m_echelle = pixelsParMm;
    // The widget's size follows the page: a 210 × 297 mm page at 2 pixels per mm gives 420 × 594
    // pixels.
    setFixedSize(sizeHint());
    update();
}

void TVuePageEtat::setSurlignage(const QRectF& zoneMm) {
    m_surlignage = zoneMm;
    update();
}

QSize TVuePageEtat::sizeHint() const {
    return (m_etat.taillePageMm() * m_echelle).toSize();
}

void TVuePageEtat::paintEvent(QPaintEvent* event) {
    QPainter peintre(this);
    peintre.fillRect(event->rect(), Qt::white);
    peintre.setClipRect(event->rect());
    // Saved and restored so that the highlight below is drawn in unscaled widget pixels.
    peintre.save();
    TEtatPagine::PreparePeintre(peintre, m_echelle);
    m_etat.dessinePage(peintre, m_page);
    peintre.restore();
    if (!m_surlignage.isEmpty()) {
        // The area is converted from millimetres to pixels with the same scale as the page.
        const QRectF zone(m_surlignage.topLeft() * m_echelle, m_surlignage.size() * m_echelle);
        peintre.fillRect(zone, QColor(255, 210, 0, 90));
        peintre.setPen(QPen(QColor(230, 150, 0), 1.5));
        peintre.drawRect(zone);
    }
}

TModeleMiniatures::TModeleMiniatures(const TEtatPagine& etat, QObject* parent)
    : QAbstractListModel(parent), m_etat(etat), m_images(kMiniaturesGardees) {}

int TModeleMiniatures::rowCount(const QModelIndex& parent) const {
    // A list model: a valid parent has no children.
    return parent.isValid() ? 0 : m_etat.nombrePages();
}

QSize TModeleMiniatures::taille() const {
    return (m_etat.taillePageMm() * kPixelsParMmMiniature).toSize();
}

QVariant TModeleMiniatures::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_etat.nombrePages())
        return {};
    if (role == Qt::DisplayRole)
        return QString::number(index.row() + 1);
    if (role == Qt::DecorationRole) {
        // Each image costs 1 in the cache, whose capacity is 64, so the cache owns and deletes the
        // least recently used thumbnails.
        if (!m_images.contains(index.row()))
            m_images.insert(index.row(), new QImage(m_etat.imagePage(index.row(), kPixelsParMmMiniature)));
        return QPixmap::fromImage(*m_images.object(index.row()));
    }
    return {};
}

void TModeleMiniatures::recharge() {
    beginResetModel();
    // Emptied between the reset calls, so views ask again and get images of the new pages.
    m_images.clear();
    endResetModel();
}
