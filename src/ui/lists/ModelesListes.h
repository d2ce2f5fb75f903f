#pragma once

#include "base/ModeleGrille.h"
#include "lists/LibDevises.h"
#include "lists/SaisieListe.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QList>

class QTableView;

// Decimals shown for one unit of a currency in euros and for one euro in the currency.
inline constexpr int DECIMALES_DEVISE_EN_PIVOT = 8;
inline constexpr int DECIMALES_PIVOT_EN_DEVISE = 7;

// Gives a grid the look of the program's grids: no row header, rows as high as one line of text.
void CompacteGrille(QTableView* grille);

// Labels with their codes, in the order given: the payee and payment-method lists.
class TModeleLibelles final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void remplit(QList<LibelleCode> lignes);
    // The label of that code; empty when the list does not hold it.
    QString libelle(int code) const;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<LibelleCode> m_lignes;
};

// The currencies: "Code", "Libellé", "Symbole"; the key is the code.
class TModeleDevises final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void remplit(QList<Devise> devises);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Devise> m_devises;
};

// The rate history of a currency: "Date" and the two rates, headed with the rate captions;
// the key is the date.
class TModeleTaux final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void remplit(QList<TauxDevise> historique, const QString& titreDeviseEnPivot,
                 const QString& titrePivotEnDevise);
    const QList<TauxDevise>& historique() const { return m_historique; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<TauxDevise> m_historique;
    QString m_titres[2];
};
