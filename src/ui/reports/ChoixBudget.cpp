/*
 * Fills a two-column combo with every budget sorted by label and shows it through a tree view with
 * headers, so each label sits beside its year. The budget's code is stored on the label item and
 * read back from the current row.
 */
#include "reports/ChoixBudget.h"

#include "app/OrdreFrancais.h"
#include "budgets/LibBudgets.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

TChoixBudget::TChoixBudget(TdmBudgets& budgets, int codeBudget, QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("cbBudget"));
    setMinimumWidth(260);
    auto* modele = new QStandardItemModel(0, 2, this);
    modele->setHorizontalHeaderLabels({QStringLiteral("Budget"), QStringLiteral("Année")});
    QList<Budget> liste = budgets.ListeBudgets();
    TrieParLibelle(liste, [](const Budget& b) { return b.libelleBudget; });
    for (const Budget& b : liste) {
        auto* libelle = new QStandardItem(b.libelleBudget);
        // The code is stored on the label item under Qt::UserRole. That is column 0 and the role
        // findData and currentData use by default, so both find it.
        libelle->setData(b.codeBudget, Qt::UserRole);
        modele->appendRow({libelle, new QStandardItem(QString::number(b.annee))});
    }
    setModel(modele);
    auto* vue = new QTreeView;
    vue->setRootIsDecorated(false);
    vue->setAllColumnsShowFocus(true);
    setView(vue);
    // The sections exist once the view shows the model.
    vue->header()->setStretchLastSection(false);
    vue->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    vue->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // findData gives -1 for a code that no row carries, which leaves no budget selected.
    setCurrentIndex(findData(codeBudget));
}

int TChoixBudget::codeBudget() const {
    // With no row selected, currentData would give an invalid variant. The index test turns that
    // case into -1 rather than 0.
    return currentIndex() < 0 ? -1 : currentData().toInt();
}
