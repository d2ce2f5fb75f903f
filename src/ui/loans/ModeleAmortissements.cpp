/*
 * Presents one amortisation table as a flat, read-only grid model. FixeTableau replaces the table,
 * the currency mask and the reference date together inside a model reset, and every cell is
 * computed from those three. valeur gives each column's raw typed value, while donnee gives the
 * tick icon, the alignment and the display text, with amounts formatted through the mask.
 * TotalColonne gives the footer text for the summed columns. An instalment counts as due when its
 * date is on or before the stored date, not the clock's current date.
 */
#include "loans/ModeleAmortissements.h"

#include "app/Dates.h"
#include "lists/LibDevises.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A green tick on a transparent square: the instalment is due or past.
QIcon dessineCoche() {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2E, 0x8B, 0x2E), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath trait;
    trait.moveTo(3.5, 8.5);
    trait.lineTo(6.5, 11.5);
    trait.lineTo(12.5, 4.5);
    p.drawPath(trait);
    return QIcon(image);
}

} // namespace

// Amounts use the default mask until the first FixeTableau. The tick is painted once and the same
// icon is shared by every due row.
TModeleAmortissements::TModeleAmortissements(QObject* parent)
    : TModeleGrille(parent), m_masque(MasqueMontant()), m_coche(dessineCoche()) {}

// One field name per column, listed in column order from Passee to CapitalDuApres.
QStringList TModeleAmortissements::Champs() {
    return {QStringLiteral("EcheancePassee"),       QStringLiteral("NumeroEcheance"),
            QStringLiteral("DateEcheance"),         QStringLiteral("MontantCapitalDu"),
            QStringLiteral("MontantAmortissement"), QStringLiteral("MontantInterets"),
            QStringLiteral("MontantAssurance"),     QStringLiteral("MontantEcheance"),
            QStringLiteral("MontantCapitalDuApres")};
}

void TModeleAmortissements::FixeTableau(const TableauAmortissement& tableau, const QString& masque,
                                        const QDate& aujourdhui) {
    // The reset makes views drop and re-read every row, so the table, the mask and the date change
    // together.
    beginResetModel();
    m_tableau = tableau;
    m_masque = masque;
    m_aujourdhui = aujourdhui;
    endResetModel();
}

void TModeleAmortissements::Vide() {
    // Only the rows are emptied; the mask and the reference date are kept.
    FixeTableau({}, m_masque, m_aujourdhui);
}

QString TModeleAmortissements::montant(double valeur) const {
    return FormateMontant(valeur, m_masque);
}

QString TModeleAmortissements::TotalColonne(int colonne) const {
    // With an empty table the footer is blank in every column, "Total" included.
    if (m_tableau.lignes.isEmpty())
        return {};
    switch (colonne) {
    case Numero:
        return QStringLiteral("Total");
    case Amortissement:
        return montant(m_tableau.totalAmortissement);
    case Interets:
        return montant(m_tableau.totalInterets);
    case Assurance:
        return montant(m_tableau.totalAssurance);
    case Echeance:
        return montant(m_tableau.totalEcheances);
    // CapitalDu, CapitalDuApres, Date and Passee have no total.
    default:
        return {};
    }
}

int TModeleAmortissements::rowCount(const QModelIndex& parent) const {
    // The model is flat: a valid parent never has rows or columns.
    return parent.isValid() ? 0 : int(m_tableau.lignes.size());
}

int TModeleAmortissements::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

int TModeleAmortissements::codeLigne(int ligne) const {
    // A row's key is its instalment number; a row outside the table gives -1.
    return ligne >= 0 && ligne < m_tableau.lignes.size() ? m_tableau.lignes.at(ligne).numeroEcheance : -1;
}

QVariant TModeleAmortissements::valeur(const QModelIndex& index) const {
    // A row past the end of the table gives an empty value.
    if (index.row() >= m_tableau.lignes.size())
        return {};
    const ::Amortissement& l = m_tableau.lignes.at(index.row());
    switch (index.column()) {
    case Passee:
        // True when the instalment falls on or before the reference date.
        return l.dateEcheance <= m_aujourdhui;
    case Numero:
        return l.numeroEcheance;
    case Date:
        return l.dateEcheance;
    case CapitalDu:
        return l.montantCapitalDu;
    case Amortissement:
        return l.montantAmortissement;
    case Interets:
        return l.montantInterets;
    case Assurance:
        return l.montantAssurance;
    case Echeance:
        return l.montantEcheance;
    case CapitalDuApres:
        // Derived, not stored: 10 000 due minus 400 amortised gives 9 600.
        return l.montantCapitalDu - l.montantAmortissement;
    default:
        return {};
    }
}

QVariant TModeleAmortissements::donnee(const QModelIndex& index, int role) const {
    if (index.row() >= m_tableau.lignes.size())
        return {};
    const ::Amortissement& l = m_tableau.lignes.at(index.row());
    // The due column shows only this decoration; it has no display text.
    if (role == Qt::DecorationRole && index.column() == Passee)
        return l.dateEcheance <= m_aujourdhui ? QVariant(m_coche) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == Date ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Numero:
        return l.numeroEcheance;
    case Date:
        return l.dateEcheance.toString(FORMAT_DATE);
    case CapitalDu:
        return montant(l.montantCapitalDu);
    case Amortissement:
        return montant(l.montantAmortissement);
    case Interets:
        return montant(l.montantInterets);
    case Assurance:
        return montant(l.montantAssurance);
    case Echeance:
        return montant(l.montantEcheance);
    case CapitalDuApres:
        // The derived balance comes from valeur, so both methods use the same subtraction.
        return montant(valeur(index).toDouble());
    default:
        return {};
    }
}

QVariant TModeleAmortissements::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display captions are given; the tick column falls to the default and gets an
    // empty caption.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Numero:
        return QStringLiteral("N°");
    case Date:
        return QStringLiteral("Echéance");
    case CapitalDu:
        return QStringLiteral("Capital dû");
    case Amortissement:
        return QStringLiteral("Amortissement");
    case Interets:
        return QStringLiteral("Intérêts");
    case Assurance:
        return QStringLiteral("Assurance");
    case Echeance:
        return QStringLiteral("Montant échéance");
    case CapitalDuApres:
        return QStringLiteral("Capital dû après éch.");
    default:
        return QString();
    }
}
