/*
 * Holds the item models behind the list dialogs and a helper that makes table views compact. Each
 * model keeps a plain QList that remplit replaces whole between beginResetModel and endResetModel,
 * so views drop their old indexes. The models are flat: a valid parent always has zero rows. Every
 * model answers RoleCode with the row's key, which TfListeSaisie uses to find and follow rows.
 */
#include "lists/ModelesListes.h"

#include "app/Dates.h"
#include "lists/ChampsSaisie.h"

#include <QHeaderView>
#include <QTableView>
#include <utility>

void CompacteGrille(QTableView* grille) {
    grille->verticalHeader()->hide();
    grille->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6: a 15-pixel font gives fixed 21-pixel rows.
    grille->verticalHeader()->setDefaultSectionSize(grille->fontMetrics().height() + 6);
    grille->setWordWrap(false);
}

void TModeleLibelles::remplit(QList<LibelleCode> lignes) {
    beginResetModel();
    m_lignes = std::move(lignes);
    endResetModel();
}

QString TModeleLibelles::libelle(int code) const {
    // Linear scan where the first matching code wins; an unknown code gives an empty string.
    for (const LibelleCode& ligne : m_lignes)
        if (ligne.code == code)
            return ligne.libelle;
    return {};
}

int TModeleLibelles::rowCount(const QModelIndex& parent) const {
    // Zero rows under a valid parent keeps the model a flat list.
    return parent.isValid() ? 0 : int(m_lignes.size());
}

QVariant TModeleLibelles::data(const QModelIndex& index, int role) const {
    // The row bound check keeps an out-of-range index from reading past the list.
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const LibelleCode& ligne = m_lignes.at(index.row());
    if (role == Qt::DisplayRole)
        return ligne.libelle;
    if (role == RoleCode)
        return ligne.code;
    return {};
}

void TModeleDevises::remplit(QList<Devise> devises) {
    beginResetModel();
    m_devises = std::move(devises);
    endResetModel();
}

int TModeleDevises::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_devises.size());
}

int TModeleDevises::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant TModeleDevises::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_devises.size())
        return {};
    const Devise& d = m_devises.at(index.row());
    // The key is the currency code, answered whatever the column.
    if (role == RoleCode)
        return d.codeDevise;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return d.codeDevise;
    case 1:
        return d.libelleDevise;
    // Any column past 1, which in practice is 2, shows the symbol.
    default:
        return d.symboleDevise;
    }
}

QVariant TModeleDevises::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Code");
    case 1:
        return QStringLiteral("Libellé");
    default:
        return QStringLiteral("Symbole");
    }
}

void TModeleTaux::remplit(QList<TauxDevise> historique, const QString& titreDeviseEnPivot,
                          const QString& titrePivotEnDevise) {
    beginResetModel();
    m_historique = std::move(historique);
    // The titles of columns 1 and 2 are stored at positions 0 and 1.
    m_titres[0] = titreDeviseEnPivot;
    m_titres[1] = titrePivotEnDevise;
    endResetModel();
}

int TModeleTaux::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_historique.size());
}

int TModeleTaux::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant TModeleTaux::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_historique.size())
        return {};
    const TauxDevise& t = m_historique.at(index.row());
    // A rate row is keyed by its date.
    if (role == RoleCode)
        return t.date;
    // The two rate columns are right-aligned; the date column keeps the view's default alignment.
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return t.date.toString(FORMAT_DATE);
    case 1:
        // Each rate is formatted with its own number of decimals.
        return TChampNombre::Texte(t.deviseEnPivot, DECIMALES_DEVISE_EN_PIVOT);
    default:
        return TChampNombre::Texte(t.pivotEnDevise, DECIMALES_PIVOT_EN_DEVISE);
    }
}

QVariant TModeleTaux::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Section 0 is the date; section 1 takes m_titres[0] and section 2 takes m_titres[1], set by
    // remplit.
    return section == 0 ? QStringLiteral("Date") : m_titres[section - 1];
}
