#pragma once

#include <QAbstractTableModel>

// The roles every model of the program answers besides the display ones. RoleCode: the key of a
// row's dossier item (a code, a currency code, a date), on every column. RoleValeur: a cell's
// raw value (an amount as a double, a date as a QDate, a stored text as stored), which exports
// and report tables read instead of parsing the formatted text.
enum RoleModele : int { RoleCode = Qt::UserRole + 1, RoleValeur };

// The base of the grid models whose rows show dossier items known by an integer code: one pair
// of accessors between rows and codes, and the two roles above answered in one place.
class TModeleGrille : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The code of the item shown at `ligne`; -1 outside the grid.
    virtual int codeLigne(int ligne) const = 0;
    // The row showing the item of that code (the first, when several do); -1 when the grid does
    // not hold it. Walks the rows; a lazy model answers from the codes it holds.
    virtual int ligneCode(int code) const;
    // The index in `colonne` of the row showing that code; invalid when none.
    QModelIndex indexCode(int code, int colonne = 0) const;

    QVariant data(const QModelIndex& index, int role) const final;

protected:
    // Every role but the two above.
    virtual QVariant donnee(const QModelIndex& index, int role) const = 0;
    // A cell's raw value; by default its displayed text, for the columns whose text is the value.
    virtual QVariant valeur(const QModelIndex& index) const;
};
