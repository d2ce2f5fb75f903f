/*
 * Paints a placeholder text over an item view's viewport whenever its model has no row at the
 * view's root index.
 */
#include "base/TexteVideGrille.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace {

// Parented to the grid, so it is deleted with it; the text is read from the grid's property at
// each paint.
class PeintreTexteVide final : public QObject {
public:
    PeintreTexteVide(QAbstractItemView* grille, const QString& texte) : QObject(grille), m_grille(grille) {
        grille->setProperty("texteVide", texte);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::Paint || objet != m_grille->viewport())
            return false;
        const QAbstractItemModel* modele = m_grille->model();
        // A view without a model also gets the text; with rows, the view paints normally.
        if (modele && modele->rowCount(m_grille->rootIndex()) > 0)
            return false;
        QPainter p(m_grille->viewport());
        p.setPen(m_grille->palette().color(QPalette::PlaceholderText));
        p.drawText(m_grille->viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   m_grille->property("texteVide").toString());
        // Returning true consumes the paint event, so the empty view draws only the text, placed
        // 12 pixels below the top.
        return true;
    }

private:
    QAbstractItemView* m_grille;
};

} // namespace

void InstalleTexteVide(QAbstractItemView* grille, const QString& texte) {
    grille->viewport()->installEventFilter(new PeintreTexteVide(grille, texte));
}
