#pragma once

#include <QWidget>
#include <functional>

class QTableView;

// The footer row of a grid: one text per column (sums), drawn under the column it belongs to and
// following the grid's column widths, order and horizontal scrolling.
class TPiedGrille final : public QWidget {
    Q_OBJECT
public:
    using Texte = std::function<QString(int colonne)>;

    TPiedGrille(QTableView* grille, Texte texte, QWidget* parent = nullptr);

    // The text under a column (logical index), as drawn.
    QString texte(int colonne) const { return m_texte(colonne); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_grille;
    Texte m_texte;
};
