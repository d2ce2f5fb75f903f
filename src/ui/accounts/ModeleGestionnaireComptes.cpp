/*
 * Builds the data of the accounts manager from the dossier and serves it to a read-only grid.
 * ChargeVueGestionnaireComptes reads every account once, converts its three stored balances into
 * the dossier currency and the counter-value currency, and adds up the dossier-currency balances
 * and the operation counts. The caller passes the rows and two display masks to remplit, which
 * swaps them in under a model reset. donnee answers the display roles (formatted text, padlock
 * icon, tooltip, alignment, red alert colour, italic font), while valeur returns the raw number or
 * flag of the same cell. colonneSolde maps each of the six balance columns to a balance index and
 * a currency, and donnee, valeur, headerData and EstContrevaleur all rely on it.
 */
#include "accounts/ModeleGestionnaireComptes.h"

#include "app/Horloge.h"
#include "base/Palette.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The operation count's mask: thousands grouped, nothing shown for none.
const QString MasqueNombreOperations = QStringLiteral("#,###");

// The closed-account mark: a small padlock.
QIcon iconeCompteSolde() {
    // The icon is drawn once, on the first call, by the static initialiser; every later call
    // returns the same icon. The arc draws the top half of the shackle: Qt angles are in
    // sixteenths of a degree, so 180 * 16 is a half turn. The two short lines are its legs, and
    // the rounded body is filled and then outlined over their lower ends.
    static const QIcon icone = [] {
        QPixmap image(16, 16);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x5D, 0x5D, 0x5D), 1.6));
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
        QPainterPath corps;
        corps.addRoundedRect(QRectF(2.5, 7, 11, 8), 1.5, 1.5);
        p.fillPath(corps, QColor(0xD4, 0xA0, 0x17));
        p.drawPath(corps);
        p.end();
        return QIcon(image);
    }();
    return icone;
}

// Which balance (0 current, 1 cleared, 2 future) a balance column shows, and in which currency.
struct ColonneSolde {
    // -1 marks a column that shows no balance. Callers test solde >= 0 before they use it to index
    // the balance arrays.
    int solde = -1;
    bool contrevaleur = false;
};

// An example: ColSoldePointeContrevaleur gives {1, true}, so the cell reads soldesContrevaleur[1].
// Every column that is not a balance, such as ColLibelle, falls to the default {-1, false}.
ColonneSolde colonneSolde(int colonne) {
    switch (colonne) {
    case TModeleGestionnaireComptes::ColSoldeEnCours:
        return {0, false};
    case TModeleGestionnaireComptes::ColSoldeEnCoursContrevaleur:
        return {0, true};
    case TModeleGestionnaireComptes::ColSoldePointe:
        return {1, false};
    case TModeleGestionnaireComptes::ColSoldePointeContrevaleur:
        return {1, true};
    case TModeleGestionnaireComptes::ColSoldeAVenir:
        return {2, false};
    case TModeleGestionnaireComptes::ColSoldeAVenirContrevaleur:
        return {2, true};
    default:
        return {};
    }
}

// Reads the account's own stored balance, never a converted one. Any index other than 0 or 1
// yields soldeAVenir.
double soldeCompte(const Compte& c, int solde) {
    return solde == 0 ? c.soldeEnCours : solde == 1 ? c.soldePointe : c.soldeAVenir;
}

} // namespace

// A single date is read before the loop, so both conversions of every account use the rates of the
// same day. Only the dossier-currency balances are summed into totauxDossier; the counter-value
// balances have no total.
VueGestionnaireComptes ChargeVueGestionnaireComptes(TdmDossier& dossier) {
    VueGestionnaireComptes vue;
    vue.deviseDossier = dossier.DonneDeviseDossier();
    vue.deviseContrevaleur = dossier.DonneDeviseContrevaleur();
    const QDate aujourdhui = dossier.horloge().aujourdhui();
    TdmComptes& tComptes = dossier.dmComptes();
    const QList<Compte> comptes = tComptes.ListeComptes();
    vue.lignes.reserve(comptes.size());
    for (const Compte& c : comptes) {
        // Aggregate initialisation follows the member order: the account, then its
        // dossier-currency balances, then its counter-value balances.
        LigneGestionnaireComptes ligne{c, tComptes.SoldesConvertis(c, vue.deviseDossier, aujourdhui),
                                       tComptes.SoldesConvertis(c, vue.deviseContrevaleur, aujourdhui)};
        // s walks the three balances in the order current, cleared, future, so totauxDossier keeps
        // the same layout as the rows.
        for (int s = 0; s < 3; ++s)
            vue.totauxDossier[s] += ligne.soldesDossier[s];
        vue.nombreOperations += c.nombreOperations;
        vue.lignes.append(std::move(ligne));
    }
    return vue;
}

// Index i must name the field of column i in the Colonne enum. For example, index 4 is the current
// balance in the dossier currency, ColSoldeEnCours. Reordering either list without the other would
// save the grid layout under the wrong names.
QStringList TModeleGestionnaireComptes::Champs() {
    return {QStringLiteral("LibelleCompte"),
            QStringLiteral("ImageCompteSolde"),
            QStringLiteral("LibelleBanque"),
            QStringLiteral("NumeroCompte"),
            QStringLiteral("SoldeEnCoursDeviseDossier"),
            QStringLiteral("SoldeEnCoursDeviseContrevaleur"),
            QStringLiteral("SoldePointeDeviseDossier"),
            QStringLiteral("SoldePointeDeviseContrevaleur"),
            QStringLiteral("SoldeAVenirDeviseDossier"),
            QStringLiteral("SoldeAVenirDeviseContrevaleur"),
            QStringLiteral("NombreOperations")};
}

// True only for the three counter-value balance columns; every other column, including
// out-of-range ones, gives false.
bool TModeleGestionnaireComptes::EstContrevaleur(int colonne) {
    return colonneSolde(colonne).contrevaleur;
}

// The rows are taken by value and moved in. Wrapping the swap in beginResetModel and endResetModel
// makes attached views drop their indexes and ask again for every cell. The masks are set inside
// the reset, so the first repaint after it already formats with them.
void TModeleGestionnaireComptes::remplit(QList<LigneGestionnaireComptes> lignes, const QString& masqueDossier,
                                         const QString& masqueContrevaleur) {
    beginResetModel();
    m_lignes = std::move(lignes);
    m_masqueDossier = masqueDossier;
    m_masqueContrevaleur = masqueContrevaleur;
    endResetModel();
}

// Any rank outside the rows, negative ones included, gives -1 instead of an account code.
int TModeleGestionnaireComptes::codeLigne(int rang) const {
    return rang >= 0 && rang < m_lignes.size() ? m_lignes.at(rang).compte.codeCompte : -1;
}

// A flat table: only the invisible root has rows, and a valid parent gets 0.
int TModeleGestionnaireComptes::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int TModeleGestionnaireComptes::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

// Raw value of a cell, as opposed to donnee's text. Balance columns give the double, the count
// column the integer, and the image column a bool that is true for a closed account. Label, bank
// and number columns reuse donnee's display string.
QVariant TModeleGestionnaireComptes::valeur(const QModelIndex& index) const {
    if (index.row() >= m_lignes.size())
        return {};
    const LigneGestionnaireComptes& l = m_lignes.at(index.row());
    if (const ColonneSolde solde = colonneSolde(index.column()); solde.solde >= 0)
        return solde.contrevaleur ? l.soldesContrevaleur[solde.solde] : l.soldesDossier[solde.solde];
    if (index.column() == ColNombreOperations)
        return l.compte.nombreOperations;
    if (index.column() == ColImage)
        return l.compte.etatCompte == COMPTE_SOLDE;
    return donnee(index, Qt::DisplayRole);
}

// A row beyond the list gives an empty value for every role.
QVariant TModeleGestionnaireComptes::donnee(const QModelIndex& index, int role) const {
    if (index.row() >= m_lignes.size())
        return {};
    const LigneGestionnaireComptes& l = m_lignes.at(index.row());
    const Compte& c = l.compte;
    const int colonne = index.column();
    const ColonneSolde solde = colonneSolde(colonne);
    switch (role) {
    // A balance cell uses the mask of its own currency: the dossier mask for the plain column, the
    // counter-value mask for the column beside it.
    case Qt::DisplayRole:
        if (solde.solde >= 0)
            return solde.contrevaleur
                       ? FormateMontant(l.soldesContrevaleur[solde.solde], m_masqueContrevaleur)
                       : FormateMontant(l.soldesDossier[solde.solde], m_masqueDossier);
        switch (colonne) {
        case ColLibelle:
            return c.libelleCompte;
        case ColBanque:
            return c.libelleBanque;
        case ColNumero:
            return c.numeroCompte;
        case ColNombreOperations:
            // The count is formatted with the shared integer mask, so 1234 is grouped by thousands
            // and 0 shows an empty cell.
            return FormateMontant(c.nombreOperations, MasqueNombreOperations);
        default:
            return {};
        }
    case Qt::DecorationRole:
        // Only a closed account (COMPTE_SOLDE) gets the padlock, and the tooltip below follows the
        // same test, so an open account's image cell stays blank.
        if (colonne == ColImage && c.etatCompte == COMPTE_SOLDE)
            return iconeCompteSolde();
        return {};
    case Qt::ToolTipRole:
        if (colonne == ColImage && c.etatCompte == COMPTE_SOLDE)
            return QStringLiteral("Compte soldé");
        return {};
    case Qt::TextAlignmentRole:
        // Amounts and counts are right-aligned so their digits line up; the text columns and the
        // image column are left-aligned.
        if (solde.solde >= 0 || colonne == ColNombreOperations)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // SoldeEnAlerte compares the stored balance with the account's minimum and maximum. The
        // same unconverted balance decides both columns of that balance, so the dossier cell and
        // the counter-value cell turn red together.
        if (solde.solde >= 0 && SoldeEnAlerte(soldeCompte(c, solde.solde), c.soldeMinimal, c.soldeMaximal))
            return Palette::Rouge();
        return {};
    case Qt::FontRole:
        // A default QFont with only italic set, so the rest of the font comes from the view.
        if (solde.contrevaleur) {
            QFont italique;
            italique.setItalic(true);
            return italique;
        }
        return {};
    default:
        return {};
    }
}

// Vertical headers get nothing. Header alignment repeats donnee's rule, so each title sits on the
// same side as its figures.
QVariant TModeleGestionnaireComptes::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole) {
        const bool aDroite = colonneSolde(section).solde >= 0 || section == ColNombreOperations;
        return QVariant::fromValue((aDroite ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColLibelle:
        return QStringLiteral("Libellé du compte");
    // The padlock column has an empty title.
    case ColImage:
        return QString();
    case ColBanque:
        return QStringLiteral("Banque / Agence");
    case ColNumero:
        return QStringLiteral("Numéro de compte");
    case ColSoldeEnCours:
        return QStringLiteral("Solde en cours");
    case ColSoldePointe:
        return QStringLiteral("Solde pointé");
    case ColSoldeAVenir:
        return QStringLiteral("Solde à venir");
    // All three counter-value columns share one title; their place next to their dossier-currency
    // column tells them apart.
    case ColSoldeEnCoursContrevaleur:
    case ColSoldePointeContrevaleur:
    case ColSoldeAVenirContrevaleur:
        return QStringLiteral("Contrevaleur");
    case ColNombreOperations:
        return QStringLiteral("Nbre opér.");
    default:
        return {};
    }
}
