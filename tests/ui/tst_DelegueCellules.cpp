/*
 * Checks that TDelegueCellules paints a cell pixel for pixel like the view's default painting
 * under the Fusion style. Each data row builds one QStandardItem with its text, alignment, width,
 * colour, font, icon or check box. Grille clones that item into two rows of a table and renders
 * the viewport twice: once with the default delegate, then again after TDelegueCellules is set.
 * The two images are then compared. On any difference, both images are saved side by side in the
 * temp directory under the row's tag before the test fails.
 */
#include "base/DelegueCellules.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

// The big grids' cell painter draws exactly what the style's own item painting draws: every kind
// of cell a grid shows is painted both ways into one picture each and compared pixel by pixel.
class TestDelegueCellules final : public QObject {
    Q_OBJECT

    // One grid of two rows of the cell, the second selected and current.
    struct Grille {
        // Both rows get a clone of the same cell, so the alternate row colour and the selected,
        // current look each show on one of them.
        QStandardItemModel modele{2, 1};
        QTableView vue;

        // largeur is the column width; the view is made 20 pixels wider than the column and 80
        // pixels high.
        Grille(const QStandardItem& modeleCellule, int largeur) {
            for (int ligne = 0; ligne < 2; ++ligne)
                modele.setItem(ligne, 0, modeleCellule.clone());
            vue.setModel(&modele);
            vue.setAlternatingRowColors(true);
            vue.setWordWrap(false);
            vue.setSelectionBehavior(QAbstractItemView::SelectRows);
            vue.horizontalHeader()->hide();
            vue.verticalHeader()->hide();
            vue.setColumnWidth(0, largeur);
            vue.resize(largeur + 20, 80);
            // Shown and focused, so the current row is painted in its focused state in both
            // renders.
            vue.show();
            vue.setFocus();
            // With SelectRows, making row 1 current also selects it, while row 0 stays unselected.
            vue.setCurrentIndex(modele.index(1, 0));
        }
        QImage image() {
            // Only the viewport is rendered, so the view's frame and scroll bars stay outside the
            // comparison.
            QImage image(vue.viewport()->size(), QImage::Format_ARGB32);
            vue.viewport()->render(&image);
            return image;
        }
    };

    // A fixed 16x16 drawing, a green horizontal line on transparency, so both paintings get the
    // same icon pixels.
    static QIcon icone() {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(QPen(Qt::darkGreen, 2));
        p.drawLine(2, 8, 13, 8);
        return QIcon(pixmap);
    }

private Q_SLOTS:
    // Fixes the style for every row, so both paintings go through the same QStyle.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void peintCommeLeStyle_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("alignement");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<bool>("rouge");
        QTest::addColumn<bool>("italique");
        QTest::addColumn<bool>("avecIcone");
        QTest::addColumn<bool>("cochable");
        // Each alignment joins a horizontal flag with vertical centring and travels as int, the
        // column's type.
        const int gauche = Qt::AlignLeft | Qt::AlignVCenter;
        const int droite = Qt::AlignRight | Qt::AlignVCenter;
        QTest::newRow("texte à gauche")
            << "Boulangerie du centre" << gauche << 200 << false << false << false << false;
        QTest::newRow("montant à droite, en rouge")
            << "-1 234,56 €" << droite << 120 << true << false << false << false;
        QTest::newRow("centré") << "CB" << int(Qt::AlignCenter) << 60 << false << false << false << false;
        QTest::newRow("trop long, coupé") << "Virement permanent vers le livret d'épargne" << gauche << 90
                                          << false << false << false << false;
        // A 50-pixel column for a 16-character amount forces right-aligned text to be elided.
        QTest::newRow("montant trop long")
            << "123 456 789,00 €" << droite << 50 << false << false << false << false;
        QTest::newRow("italique") << "1 000,00 $" << droite << 120 << false << true << false << false;
        QTest::newRow("accents") << "Échéance réglée à Noël" << gauche << 200 << false << false << false
                                 << false;
        QTest::newRow("icône seule") << "" << int(Qt::AlignCenter) << 40 << false << false << true << false;
        QTest::newRow("vide") << "" << gauche << 80 << false << false << false << false;
        // An embedded line break while word wrap is off.
        QTest::newRow("deux lignes") << "Loyer\nJanvier" << gauche << 120 << false << false << false << false;
        QTest::newRow("icône et texte") << "Pointée" << gauche << 120 << false << false << true << false;
        QTest::newRow("case à cocher") << "Actif" << gauche << 120 << false << false << false << true;
    }
    void peintCommeLeStyle() {
        QFETCH(QString, texte);
        QFETCH(int, alignement);
        QFETCH(int, largeur);
        QFETCH(bool, rouge);
        QFETCH(bool, italique);
        QFETCH(bool, avecIcone);
        QFETCH(bool, cochable);
        QStandardItem cellule(texte);
        cellule.setTextAlignment(Qt::Alignment(alignement));
        if (rouge)
            cellule.setForeground(QColor(0xC0, 0, 0));
        if (italique) {
            QFont police;
            police.setItalic(true);
            cellule.setFont(police);
        }
        if (avecIcone)
            cellule.setIcon(icone());
        if (cochable) {
            cellule.setCheckable(true);
            cellule.setCheckState(Qt::Checked);
        }
        Grille grille(cellule, largeur);
        const QImage attendue = grille.image();
        // The view owns the delegate as its child; the second render repaints the same cells,
        // selection and focus through it.
        grille.vue.setItemDelegate(new TDelegueCellules(&grille.vue));
        const QImage peinte = grille.image();
        QCOMPARE(peinte.size(), attendue.size());
        int differents = 0;
        for (int y = 0; y < attendue.height(); ++y)
            for (int x = 0; x < attendue.width(); ++x)
                differents += attendue.pixel(x, y) != peinte.pixel(x, y);
        if (differents) {
            // The file name carries the data tag, e.g. cellule-centré.png for the "centré" row, so
            // each failing row leaves its own picture.
            const QString chemin = QDir::temp().filePath(
                QStringLiteral("cellule-%1.png").arg(QString::fromUtf8(QTest::currentDataTag())));
            // The picture is twice the width: the expected image on the left, the delegate's on
            // the right.
            QImage cote(attendue.width() * 2, attendue.height(), QImage::Format_ARGB32);
            QPainter p(&cote);
            p.drawImage(0, 0, attendue);
            p.drawImage(attendue.width(), 0, peinte);
            p.end();
            cote.save(chemin);
            qWarning("le style à gauche, la cellule peinte à droite : %s", qPrintable(chemin));
        }
        QCOMPARE(differents, 0);
    }
};

QTEST_MAIN(TestDelegueCellules)
#include "tst_DelegueCellules.moc"
