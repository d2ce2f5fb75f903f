/*
 * Shows the budget work table of the data module as a grid with a category column, a type icon
 * column, a total column and twelve month columns, reading each row straight from lignes().
 * Recharge fixes the row count and the amount format at each reset; between resets the rows are
 * reread in place and MontantsModifies repaints the amount columns. Only month cells of modifiable
 * lines can be edited. setData parses the text, hands the row's twelve amounts to the saving
 * callback set by FixeSaisie, and reports a parse refusal through the other callback.
 */
#include "budgets/ModeleBudget.h"

#include "app/Global.h"
#include "base/Res.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"

#include <QBrush>
#include <QFont>
#include <QRegularExpression>

namespace {

const QColor kGrisClair(0xF0, 0xF0, 0xF0); // the first three columns
const QColor kArgent(0xC0, 0xC0, 0xC0);    // headers, totals and balances
const QColor kGrisParent(215, 215, 215);   // a top-level category with sub-categories

// Header, total and balance lines are drawn bold on a silver background.
bool ligneEnGras(int typeLigne) {
    switch (typeLigne) {
    case LIGNE_ENTETE_RECETTES:
    case LIGNE_TOTAL_RECETTES:
    case LIGNE_ENTETE_DEPENSES:
    case LIGNE_TOTAL_DEPENSES:
    case LIGNE_SOLDE:
    case LIGNE_SOLDE_CUMULE:
        return true;
    default:
        return false;
    }
}

// Only category lines, income or expense, show a type icon and value.
bool ligneCategorie(const LigneEditionBudget& l) {
    return l.typeLigne == LIGNE_CATEGORIE_RECETTE || l.typeLigne == LIGNE_CATEGORIE_DEPENSE;
}

// The text a month cell offers for editing: the amount as typed, decimal comma, no symbol.
QString texteSaisie(const std::optional<double>& montant) {
    // An unset month offers an empty editor.
    if (!montant)
        return {};
    // Trailing zeros and a bare point are removed: 12.50 gives 12.5 and 1200.00 gives 1200, then
    // the point becomes the decimal separator.
    return QString::number(*montant, 'f', 2)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")))
        .replace(QLatin1Char('.'), SEPARATEUR_DECIMAL);
}

} // namespace

TModeleBudget::TModeleBudget(TdmBudgets& budgets, QObject* parent)
    : TModeleGrille(parent), m_budgets(budgets), m_masque(MasqueMontant()),
      m_recette(IconePetite(ImageRes::Recette)), m_depense(IconePetite(ImageRes::Depense)) {}

// Fifteen names: the category label, its type, the yearly total, then Budgete01 to Budgete12, the
// months padded to two digits.
QStringList TModeleBudget::Champs() {
    QStringList champs{QStringLiteral("LibelleCategorieAffiche"), QStringLiteral("TypeCategorie"),
                       QStringLiteral("BudgeteTotal")};
    for (int m = 1; m <= 12; ++m)
        champs << QStringLiteral("Budgete%1").arg(m, 2, 10, QLatin1Char('0'));
    return champs;
}

void TModeleBudget::Recharge(const QString& masque) {
    beginResetModel();
    m_masque = masque;
    // The count is taken only here, so rowCount stays fixed until the next reset even if the work
    // table changes.
    m_nombreLignes = int(lignes().size());
    endResetModel();
}

// Changes the format without a reset, so focus and scrolling are kept.
void TModeleBudget::FixeMasque(const QString& masque) {
    m_masque = masque;
    MontantsModifies();
}

void TModeleBudget::MontantsModifies() {
    // With no rows there is no valid index to signal. The range spans Total to Decembre on every
    // row, because a stored entry also changes the category sums, totals and balances on other
    // lines.
    if (m_nombreLignes > 0)
        Q_EMIT dataChanged(index(0, Total), index(m_nombreLignes - 1, Decembre),
                           {Qt::DisplayRole, Qt::EditRole});
}

const LigneEditionBudget* TModeleBudget::Ligne(int ligne) const {
    const std::vector<LigneEditionBudget>& l = lignes();
    // Checked against both the reset count and the live work table, so a table that shrank gives
    // null rather than reading past its end.
    return ligne >= 0 && ligne < m_nombreLignes && std::size_t(ligne) < l.size() ? &l[std::size_t(ligne)]
                                                                                 : nullptr;
}

// An unset amount shows as empty text, not as zero.
QString TModeleBudget::montant(const std::optional<double>& valeur) const {
    return valeur ? FormateMontant(*valeur, m_masque) : QString();
}

int TModeleBudget::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nombreLignes;
}

int TModeleBudget::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

int TModeleBudget::codeLigne(int ligne) const {
    const LigneEditionBudget* l = Ligne(ligne);
    // Lines without a positive category code, such as headers, totals and balances, give -1.
    return l && l->codeCategorie > 0 ? l->codeCategorie : -1;
}

// Raw values: amounts as numbers, empty when unset; the type column holds a value only on category
// lines, and any other column gives the displayed label.
QVariant TModeleBudget::valeur(const QModelIndex& index) const {
    const LigneEditionBudget* l = Ligne(index.row());
    if (!l)
        return {};
    const auto montant = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
    if (index.column() == Total)
        return montant(l->budgeteTotal);
    if (EstMois(index.column()))
        return montant(l->budgete[std::size_t(index.column() - Janvier)]);
    if (index.column() == Type)
        return ligneCategorie(*l) ? QVariant(l->typeCategorie) : QVariant();
    return l->libelleCategorieAffiche;
}

QVariant TModeleBudget::donnee(const QModelIndex& index, int role) const {
    const LigneEditionBudget* l = Ligne(index.row());
    if (!l)
        return {};
    const int colonne = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (colonne == Categorie)
            return l->libelleCategorieAffiche;
        if (colonne == Total)
            return montant(l->budgeteTotal);
        if (EstMois(colonne))
            return montant(l->budgete[std::size_t(colonne - Janvier)]);
        return {};
    // Editing offers only the month text, without currency symbol, so it parses back as typed.
    case Qt::EditRole:
        return EstMois(colonne) ? texteSaisie(l->budgete[std::size_t(colonne - Janvier)]) : QVariant();
    case Qt::DecorationRole:
        if (colonne != Type || !ligneCategorie(*l))
            return {};
        return l->typeCategorie == CATEGORIE_RECETTE ? m_recette : m_depense;
    case Qt::TextAlignmentRole:
        return colonne == Categorie ? int(Qt::AlignLeft | Qt::AlignVCenter)
               : colonne == Type    ? int(Qt::AlignCenter)
                                    : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (ligneEnGras(l->typeLigne)) {
            QFont gras;
            gras.setBold(true);
            return gras;
        }
        return {};
    // Bold lines win, then top-level categories that have sub-categories, then the first three
    // columns.
    case Qt::BackgroundRole:
        if (ligneEnGras(l->typeLigne))
            return QBrush(kArgent);
        if (l->niveauCategorie == 1 && l->nombreSousCategories > 0)
            return QBrush(kGrisParent);
        if (colonne <= Total)
            return QBrush(kGrisClair);
        return {};
    case Qt::ForegroundRole:
        // The first columns cannot take the focus, yet are drawn as plain text, not greyed out.
        return colonne <= Total ? QBrush(Qt::black) : QVariant();
    default:
        return {};
    }
}

// Category, type and total cells get no flags, so they cannot be selected or focused; month cells
// of read-only lines can be selected but not edited.
Qt::ItemFlags TModeleBudget::flags(const QModelIndex& index) const {
    const LigneEditionBudget* l = index.isValid() ? Ligne(index.row()) : nullptr;
    if (!l || !EstMois(index.column()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (l->ligneModifiable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeleBudget::setData(const QModelIndex& index, const QVariant& valeur, int role) {
    const LigneEditionBudget* l = index.isValid() ? Ligne(index.row()) : nullptr;
    if (role != Qt::EditRole || !l || !l->ligneModifiable || !EstMois(index.column()) || !m_saisie)
        return false;
    // The whole row's twelve amounts are sent, with the edited month replaced.
    MontantsMois montants = l->budgete;
    const QString texte = valeur.toString();
    const MontantSaisiBudget lu = LitMontantBudget(texte, QStringLiteral("Saisir mon budget"));
    if (lu.refus) {
        // Nothing is stored: the cell keeps its value.
        if (m_refus)
            m_refus(*lu.refus);
        return false;
    }
    montants[std::size_t(index.column() - Janvier)] = lu.montant;
    // An unchanged amount counts as stored without calling the callback.
    if (montants == l->budgete)
        return true;
    // A failed store returns false, leaving the cell at its former value.
    if (!m_saisie(index.row(), montants))
        return false;
    MontantsModifies();
    return true;
}

QVariant TModeleBudget::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Month abbreviations, read as UTF-8 for the accented ones.
    static const char* const kMois[12] = {"Jan",  "Fév",  "Mars", "Avr", "Mai", "Juin",
                                          "Juil", "Août", "Sept", "Oct", "Nov", "Déc"};
    if (section == Categorie)
        return QStringLiteral("Catégorie");
    if (section == Total)
        return QStringLiteral("Total");
    if (EstMois(section))
        return QString::fromUtf8(kMois[section - Janvier]);
    // The type column has no header text.
    return QString();
}
