/*
 * Two dashboard grid models. The accounts model keeps the loaded rows together with the dossier
 * currency's mask. Its donnee formats each balance with that mask, right-aligns every column but
 * the label, and turns a balance red when that account's alert flag for the balance is set; totaux
 * sums the same columns for a footer. The schedules model turns each Echeance into a Ligne during
 * charge, working out its due flag, unsigned amount and currency symbol then, so later queries
 * read only stored values. In both models valeur gives raw values and donnee gives formatted text,
 * and codeLigne maps a row to its account or schedule code, or to -1 when the row does not exist.
 */
#include "tasks/ModelesTableauBord.h"

#include "app/Dates.h"
#include "base/Palette.h"
#include "base/Res.h"
#include "lists/LibDevises.h"

#include <QColor>
#include <cmath>

namespace {

// Mask for operation counts, used the same way for the rows and for the footer total.
const QString kMasqueNombre = QStringLiteral("#,##0");

} // namespace

TModeleComptesTableauBord::TModeleComptesTableauBord(QObject* parent) : TModeleGrille(parent) {}

QStringList TModeleComptesTableauBord::Champs() {
    return {QStringLiteral("LibelleCompte"), QStringLiteral("SoldeEnCours"), QStringLiteral("SoldePointe"),
            QStringLiteral("SoldeAVenir"), QStringLiteral("NombreOperations")};
}

// The mask is replaced in the same reset as the rows, because every formatted balance and the
// footer from totaux depend on it.
void TModeleComptesTableauBord::charge(const QList<CompteTableauBord>& comptes, const QString& masque) {
    beginResetModel();
    m_comptes = comptes;
    m_masque = masque;
    endResetModel();
}

// Balances add up as doubles and counts as qint64; an empty model gives zero for each. For
// example, current balances of 100.5 and -20 give 80.5, formatted with m_masque. The count goes
// through FormateMontant as a double with the count mask. The leading empty string fills the label
// column, so entries line up with Colonne.
QStringList TModeleComptesTableauBord::totaux() const {
    double enCours = 0;
    double pointe = 0;
    double aVenir = 0;
    qint64 operations = 0;
    for (const CompteTableauBord& c : m_comptes) {
        enCours += c.soldeEnCours;
        pointe += c.soldePointe;
        aVenir += c.soldeAVenir;
        operations += c.nombreOperations;
    }
    return {QString(), FormateMontant(enCours, m_masque), FormateMontant(pointe, m_masque),
            FormateMontant(aVenir, m_masque), FormateMontant(double(operations), kMasqueNombre)};
}

int TModeleComptesTableauBord::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_comptes.size());
}

int TModeleComptesTableauBord::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

int TModeleComptesTableauBord::codeLigne(int ligne) const {
    // -1 for a row outside the list.
    return ligne >= 0 && ligne < m_comptes.size() ? m_comptes.at(ligne).codeCompte : -1;
}

// Raw balances and count; the Libelle column and any unknown column give the account label.
QVariant TModeleComptesTableauBord::valeur(const QModelIndex& index) const {
    if (index.row() >= m_comptes.size())
        return {};
    const CompteTableauBord& c = m_comptes.at(index.row());
    switch (index.column()) {
    case SoldeEnCours:
        return c.soldeEnCours;
    case SoldePointe:
        return c.soldePointe;
    case SoldeAVenir:
        return c.soldeAVenir;
    case NombreOperations:
        return c.nombreOperations;
    default:
        return c.libelleCompte;
    }
}

QVariant TModeleComptesTableauBord::donnee(const QModelIndex& index, int role) const {
    if (index.row() >= m_comptes.size())
        return {};
    const CompteTableauBord& c = m_comptes.at(index.row());
    // Alignment is answered before any alert check, for every column: the label is left-aligned
    // and all numbers right-aligned.
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == Libelle ? Qt::AlignLeft | Qt::AlignVCenter
                                             : Qt::AlignRight | Qt::AlignVCenter);
    // Each balance column checks only its own alert flag, so the label and count columns are never
    // red.
    const bool alerte = (index.column() == SoldeEnCours && c.alertes.soldeEnCours) ||
                        (index.column() == SoldePointe && c.alertes.soldePointe) ||
                        (index.column() == SoldeAVenir && c.alertes.soldeAVenir);
    // A balance with no alert gets an empty QVariant, so the view keeps its default colour.
    if (role == Qt::ForegroundRole)
        return alerte ? QVariant(Palette::Rouge()) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Libelle:
        return c.libelleCompte;
    case SoldeEnCours:
        return FormateMontant(c.soldeEnCours, m_masque);
    case SoldePointe:
        return FormateMontant(c.soldePointe, m_masque);
    case SoldeAVenir:
        return FormateMontant(c.soldeAVenir, m_masque);
    case NombreOperations:
        return FormateMontant(c.nombreOperations, kMasqueNombre);
    default:
        return {};
    }
}

QVariant TModeleComptesTableauBord::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    // Header alignment matches the cells below it, so the titles sit over the numbers.
    if (role == Qt::TextAlignmentRole)
        return int(section == Libelle ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Libelle:
        return QStringLiteral("Libellé du compte");
    case SoldeEnCours:
        return QStringLiteral("Solde en cours");
    case SoldePointe:
        return QStringLiteral("Solde pointé");
    case SoldeAVenir:
        return QStringLiteral("Solde à venir");
    case NombreOperations:
        return QStringLiteral("Nbre opér.");
    default:
        return {};
    }
}

TModeleEcheancesTableauBord::TModeleEcheancesTableauBord(QObject* parent) : TModeleGrille(parent) {}

QStringList TModeleEcheancesTableauBord::Champs() {
    return {QStringLiteral("Echue"), QStringLiteral("DateProchaineEcheance"),
            QStringLiteral("MontantDeviseEcheance"), QStringLiteral("SymboleDevise"),
            QStringLiteral("LibelleEcheance")};
}

// EcheanceDue decides the due flag once, from today and the reminder window. The amount is stored
// unsigned, so a -45.5 schedule and a 45.5 one show alike. A currency code missing from `symboles`
// gives an empty symbol. reserve sizes the list once for the whole loop.
void TModeleEcheancesTableauBord::charge(const QList<Echeance>& echeances,
                                         const QHash<QString, QString>& symboles, const QDate& aujourdhui,
                                         int nombreJoursAvantRappel) {
    beginResetModel();
    m_lignes.clear();
    m_lignes.reserve(echeances.size());
    for (const Echeance& e : echeances)
        m_lignes.append({e.codeEcheance,
                         EcheanceDue(e.dateProchaineEcheance, aujourdhui, nombreJoursAvantRappel),
                         e.dateProchaineEcheance, std::abs(e.montantDeviseEcheance),
                         symboles.value(e.codeDevise), e.libelleEcheance});
    endResetModel();
}

int TModeleEcheancesTableauBord::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int TModeleEcheancesTableauBord::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

int TModeleEcheancesTableauBord::codeLigne(int ligne) const {
    return ligne >= 0 && ligne < m_lignes.size() ? m_lignes.at(ligne).code : -1;
}

// The envelope column gives the bool, Date gives the QDate and Montant gives the double. Symbol
// and label reuse donnee's display text.
QVariant TModeleEcheancesTableauBord::valeur(const QModelIndex& index) const {
    if (index.row() >= m_lignes.size())
        return {};
    const Ligne& l = m_lignes.at(index.row());
    switch (index.column()) {
    case Enveloppe:
        return l.due;
    case Date:
        return l.date;
    case Montant:
        return l.montant;
    default:
        return donnee(index, Qt::DisplayRole);
    }
}

QVariant TModeleEcheancesTableauBord::donnee(const QModelIndex& index, int role) const {
    if (index.row() >= m_lignes.size())
        return {};
    const Ligne& l = m_lignes.at(index.row());
    // The envelope column never has text: it has an icon and a tooltip only while the schedule is
    // due, and nothing otherwise.
    if (index.column() == Enveloppe) {
        if (role == Qt::DecorationRole && l.due)
            return IconePetite(ImageRes::EcheanceDue);
        if (role == Qt::ToolTipRole && l.due)
            return QStringLiteral("Echéance à saisir");
        return {};
    }
    if (role == Qt::TextAlignmentRole && index.column() == Montant)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Date:
        return l.date.toString(FORMAT_DATE);
    case Montant:
        // The mask comes from MasqueMontant() on every call, not from anything stored by charge.
        return FormateMontant(l.montant, MasqueMontant());
    case Symbole:
        return l.symbole;
    case Libelle:
        return l.libelle;
    default:
        return {};
    }
}

QVariant TModeleEcheancesTableauBord::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole && section == Montant)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // The envelope and symbol columns fall to default and get empty titles.
    switch (section) {
    case Date:
        return QStringLiteral("Date");
    case Montant:
        return QStringLiteral("Montant");
    case Libelle:
        return QStringLiteral("Libellé");
    default:
        return QString();
    }
}
