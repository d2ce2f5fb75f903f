/*
 * Serves the import grid from TablesImport through a block cache that holds rows keyed by
 * numeroLigne. Recharge loads the keys in date order; donnee and valeur read rows from the cache
 * only when a cell is asked for. setData writes an "I" tick to the tables and to the cached copy,
 * and Selectionne changes every row's tick in the tables and then drops the cache. TGrilleImport
 * is the view, in which the wheel moves the current row.
 */
#include "exchange/ModeleImport.h"

#include "app/Dates.h"

#include <QHeaderView>
#include <QLocale>
#include <QWheelEvent>
#include <algorithm>

namespace {

// A missing amount shows as empty text; otherwise it uses French formatting with two decimals, so
// -12.5 shows as "-12,50".
QString montant(const std::optional<double>& valeur) {
    if (!valeur)
        return QString();
    return QLocale(QLocale::French, QLocale::France).toString(*valeur, 'f', 2);
}

// An invalid date shows as empty text rather than an error string.
QString date(const QDate& d) {
    return d.isValid() ? d.toString(FORMAT_DATE) : QString();
}

// Depends on the enum order: every column from ColRapprocher onward belongs to the matched
// operation. For example, ColDate (1) is before ColRapprocher (9) and gives false.
bool colonneRapprochement(int colonne) {
    return colonne >= TModeleImport::ColRapprocher;
}

} // namespace

// The cache reads rows from the tables by a list of row numbers and keys each row by its
// numeroLigne.
TModeleImport::TModeleImport(TablesImport& tables, QObject* parent)
    : TModeleGrille(parent), m_tables(tables),
      m_lignes([&tables](const QList<int>& numeros) { return tables.LitLignes(numeros); },
               [](const LigneImport& ligne) { return ligne.numeroLigne; }) {}

QColor TModeleImport::CouleurRapprochement() {
    return QColor(0xFF, 0xF2, 0xB3);
}

// When the tables are gone the grid is emptied; the reset makes views drop every index they held.
void TModeleImport::Recharge() {
    beginResetModel();
    m_lignes.remplace(m_tables.existent() ? m_tables.LitNumerosParDate() : QList<int>());
    endResetModel();
}

// Does nothing when the tables are gone. Otherwise the cached rows are forgotten so they are read
// again, and only column "I" is reported as changed.
void TModeleImport::Selectionne(TablesImport::Selection selection) {
    if (!m_tables.existent())
        return;
    m_tables.SelectionneTout(selection);
    m_lignes.oublie();
    if (m_lignes.taille() > 0)
        Q_EMIT dataChanged(index(0, ColImporter), index(rowCount() - 1, ColImporter), {Qt::CheckStateRole});
}

// Returns a copy, or nullopt when the cache has no row at that position.
std::optional<LigneImport> TModeleImport::ligne(int row) const {
    const LigneImport* l = m_lignes.ligne(row);
    return l ? std::optional(*l) : std::nullopt;
}

int TModeleImport::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_lignes.taille();
}

int TModeleImport::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

// Gives typed values rather than text: dates as QDate and amounts as doubles or a null value.
// Other columns fall back to their display text.
QVariant TModeleImport::valeur(const QModelIndex& index) const {
    const LigneImport* l = m_lignes.ligne(index.row());
    if (!l)
        return {};
    const auto montant = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
    switch (index.column()) {
    case ColImporter:
        return l->operationAImporter;
    case ColRapprocher:
        return l->operationARapprocher;
    case ColDate:
        return l->date.date();
    case ColDebit:
        return montant(l->debit());
    case ColCredit:
        return montant(l->credit());
    case ColDateOperation:
        return l->dateOperation;
    case ColDebitOperation:
        return montant(l->debitOperation);
    case ColCreditOperation:
        return montant(l->creditOperation);
    default:
        return donnee(index, Qt::DisplayRole);
    }
}

QVariant TModeleImport::donnee(const QModelIndex& index, int role) const {
    const int colonne = index.column();
    // The separator column is always grey; the matched-operation columns are tinted only on rows
    // marked to be matched.
    if (role == Qt::BackgroundRole) {
        if (colonne == ColSeparation)
            return QColor(Qt::lightGray);
        if (colonneRapprochement(colonne)) {
            const LigneImport* l = m_lignes.ligne(index.row());
            if (l && l->operationARapprocher)
                return CouleurRapprochement();
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        switch (colonne) {
        case ColDebit:
        case ColCredit:
        case ColDebitOperation:
        case ColCreditOperation:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case ColImporter:
        case ColRapprocher:
        case ColDevise:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // Any other role returns here without reading the row.
    if (role != Qt::DisplayRole && role != Qt::CheckStateRole && role != Qt::ToolTipRole)
        return {};
    const LigneImport* l = m_lignes.ligne(index.row());
    if (!l)
        return {};
    if (role == Qt::CheckStateRole) {
        if (colonne == ColImporter)
            return l->operationAImporter ? Qt::Checked : Qt::Unchecked;
        if (colonne == ColRapprocher)
            return l->operationARapprocher ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // The tooltip shows the full comment text, which the grid cuts off because word wrap is off.
    if (role == Qt::ToolTipRole)
        return colonne == ColCommentaires            ? l->commentaires
               : colonne == ColCommentairesOperation ? l->commentairesOperation
                                                     : QVariant();
    switch (colonne) {
    case ColDate:
        return date(l->date.date());
    case ColPaiement:
        return l->paiement;
    case ColTiers:
        return l->tiers;
    case ColDebit:
        return montant(l->debit());
    case ColCredit:
        return montant(l->credit());
    case ColDevise:
        return l->codeDevise;
    case ColCommentaires:
        return l->commentaires;
    case ColDateOperation:
        return date(l->dateOperation);
    case ColPaiementOperation:
        return l->paiementOperation;
    case ColTiersOperation:
        return l->tiersOperation;
    case ColDebitOperation:
        return montant(l->debitOperation);
    case ColCreditOperation:
        return montant(l->creditOperation);
    case ColCommentairesOperation:
        return l->commentairesOperation;
    default:
        return {};
    }
}

// Only the "I" column can be edited, and only through its check state. The tables are written
// first, then the cached copy, so the cache need not be read again.
bool TModeleImport::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != ColImporter || role != Qt::CheckStateRole)
        return false;
    const LigneImport* l = m_lignes.ligne(index.row());
    if (!l)
        return false;
    // Any value other than Qt::Checked, including partially checked, counts as not ticked.
    const bool coche = value.toInt() == Qt::Checked;
    m_tables.FixeOperationAImporter(l->numeroLigne, coche);
    m_lignes.modifiable(index.row())->operationAImporter = coche;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

// Only "I" can be ticked; "R" shows a check state but cannot be changed.
Qt::ItemFlags TModeleImport::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColImporter)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TModeleImport::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The empty title belongs to the separator column.
    static const char* const titres[NombreColonnes] = {
        "I", "Date", "Paiement", "Tiers",    "Débit", "Crédit", "Devise", "Commentaires",
        "",  "R",    "Date",     "Paiement", "Tiers", "Débit",  "Crédit", "   Commentaires"};
    return QString::fromUtf8(titres[section]);
}

TGrilleImport::TGrilleImport(QWidget* parent) : QTableView(parent) {
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font height plus 6 pixels, so rows do not resize to their
    // contents.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
}

void TGrilleImport::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units, so smaller deltas round to 0 and are ignored. For example, a
    // delta of -240 gives -2 and moves two rows down.
    const int crans = event->angleDelta().y() / 120;
    event->accept();
    if (crans == 0 || !model() || model()->rowCount() == 0)
        return;
    const QModelIndex actuel = currentIndex();
    // With no current cell the move starts from row 0, keeps to the grid's rows, and lands in the
    // Date column.
    const int ligne = std::clamp((actuel.isValid() ? actuel.row() : 0) - crans, 0, model()->rowCount() - 1);
    setCurrentIndex(model()->index(ligne, actuel.isValid() ? actuel.column() : TModeleImport::ColDate));
}
