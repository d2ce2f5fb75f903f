/*
 * Serves the ledger grid of one account. Charge runs the filter once to get the ordered operation
 * codes and hands them to a TCacheBlocs, which fetches full rows through the query lambda set in
 * the constructor. The display masks and the counter-value currency are fixed at each Charge. The
 * counter-value rates are cached per currency in m_taux, and each Charge empties that cache.
 * donnee answers the text, icon, tooltip, alignment, colour and font roles, while valeur gives raw
 * dates, amounts and flags. The two free functions draw the small state and transfer icons and
 * keep each one after its first drawing.
 */
#include "accounts/ModeleLivreComptes.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Dates.h"
#include "app/Horloge.h"
#include "base/Palette.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Every icon starts from the same transparent 16×16 canvas, so only the strokes show over the row
// background.
QPixmap toile() {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// Only the cleared, cancelled and deferred states have a picture; any other state, such as not
// cleared, returns a null icon and the cell stays empty. Each picture is drawn once and then
// served from the static cache, keyed by state.
QIcon IconeEtatOperation(int etat) {
    if (etat != ETAT_POINTEE && etat != ETAT_ANNULEE && etat != ETAT_DIFFEREE)
        return {};
    static QHash<int, QIcon> cache;
    if (const auto it = cache.constFind(etat); it != cache.constEnd())
        return *it;
    QPixmap image = toile();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (etat == ETAT_POINTEE) { // a tick
        p.setPen(QPen(Palette::Vert(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (etat == ETAT_ANNULEE) { // a cross
        p.setPen(QPen(Palette::Rouge(), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else { // a clock
        p.setPen(QPen(QColor(0x1A, 0x4F, 0x8B), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(8, 8), QPointF(8, 4.5));
        p.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
    }
    p.end();
    const QIcon icone(image);
    cache.insert(etat, icone);
    return icone;
}

QIcon IconeVirement(bool sortant) {
    // Two slots: index 1 holds the outgoing arrow and index 0 the incoming one. A null icon means
    // that slot has not been drawn yet.
    static QIcon icones[2];
    QIcon& icone = icones[sortant ? 1 : 0];
    if (!icone.isNull())
        return icone;
    QPixmap image = toile();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor couleur = sortant ? Palette::Rouge() : Palette::Vert();
    p.setPen(QPen(couleur, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Outgoing: an arrow leaving to the right; incoming: an arrow coming in from the right.
    if (sortant) {
        p.drawLine(QPointF(2, 8), QPointF(13, 8));
        p.drawPolyline(QPolygonF({QPointF(9, 4), QPointF(13, 8), QPointF(9, 12)}));
    } else {
        p.drawLine(QPointF(14, 8), QPointF(3, 8));
        p.drawPolyline(QPolygonF({QPointF(7, 4), QPointF(3, 8), QPointF(7, 12)}));
    }
    p.end();
    icone = QIcon(image);
    return icone;
}

// The first lambda fetches the full rows for a list of codes. The second tells the cache which
// code a fetched row belongs to, so each row can be put back at its rank. The first lambda holds
// the dossier by reference, so the dossier must outlive the model.
TModeleLivreComptes::TModeleLivreComptes(TdmDossier& dossier, QObject* parent)
    : TModeleGrille(parent), m_dossier(dossier),
      m_lignes([&dossier](const QList<int>& codes) { return dossier.requetesLivre().DonneLignes(codes); },
               [](const LigneLivre& ligne) { return ligne.codeOperation; }) {}

// The position in this list must match the Colonne enum, e.g. index 5 is ImageVirement for
// ColVirement, because the stored grid layout is matched by these names.
QStringList TModeleLivreComptes::Champs() {
    return {QStringLiteral("DateOperation"),      QStringLiteral("ModePaiement"),
            QStringLiteral("NumeroCheque"),       QStringLiteral("LibelleTiers"),
            QStringLiteral("LibelleCategorie"),   QStringLiteral("ImageVirement"),
            QStringLiteral("DateDebitAffichee"),  QStringLiteral("MontantDebit"),
            QStringLiteral("MontantCredit"),      QStringLiteral("MontantDeviseContrevaleur"),
            QStringLiteral("ImageEtatOperation"), QStringLiteral("CommentairesTexte")};
}

// Everything runs inside one model reset, so views never see new codes paired with old masks. The
// rate cache is cleared first because the counter-value currency is read again just below, and
// rates kept against the previous one must not be reused.
void TModeleLivreComptes::Charge(const FiltreLivre& filtre) {
    beginResetModel();
    m_filtre = filtre;
    m_taux.clear();
    TdmDevises& devises = m_dossier.dmDevises();
    const QString deviseCompte = m_dossier.dmComptes().DonneDeviseCompte(filtre.codeCompte);
    m_deviseContrevaleur = m_dossier.DonneDeviseContrevaleur();
    m_masqueCompte = devises.FormatMontantDevise(deviseCompte, true);
    m_masqueContrevaleur = devises.FormatMontantDevise(m_deviseContrevaleur, true);
    // Only the codes are loaded here; no full row is read until the view asks for one.
    m_lignes.remplace(m_dossier.requetesLivre().CodesOperations(filtre));
    endResetModel();
}

// Returns a copy of the row rather than a pointer into the cache.
std::optional<LigneLivre> TModeleLivreComptes::operation(int ligne) const {
    const LigneLivre* l = m_lignes.ligne(ligne);
    return l ? std::optional<LigneLivre>(*l) : std::nullopt;
}

// The operation date and code that locate a row; a default PositionLivre when the row is out of
// range or its operation cannot be read.
PositionLivre TModeleLivreComptes::position(int ligne) const {
    const LigneLivre* l = m_lignes.ligne(ligne);
    return l ? PositionLivre{l->dateOperation, l->codeOperation} : PositionLivre{};
}

// Const, yet it fills m_taux, which is mutable for this purpose. Each currency's rate is asked for
// once at today's date, so a hundred rows in the same currency make a single TauxChange call until
// the next Charge.
double TModeleLivreComptes::tauxContrevaleur(const QString& codeDevise) const {
    if (const auto it = m_taux.constFind(codeDevise); it != m_taux.constEnd())
        return *it;
    const double taux =
        m_dossier.dmDevises().TauxChange(codeDevise, m_deviseContrevaleur, m_dossier.horloge().aujourdhui());
    m_taux.insert(codeDevise, taux);
    return taux;
}

int TModeleLivreComptes::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_lignes.taille();
}

int TModeleLivreComptes::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

// The operation-currency amount times the rate, negated for a debit. For example, a debit of 50 at
// a rate of 1.1 gives -55, and the same credit gives 55.
double TModeleLivreComptes::contrevaleur(const LigneLivre& l) const {
    const double montant = l.montantDeviseOperation * tauxContrevaleur(l.codeDevise);
    return l.sensOperation == SENS_DEBIT ? -montant : montant;
}

// Raw values for the cell. Only a credit fills ColCredit; any other direction fills ColDebit.
// ColEtat is empty when the operation has no state, and the columns not listed here fall back to
// donnee's display text.
QVariant TModeleLivreComptes::valeur(const QModelIndex& index) const {
    const LigneLivre* l = m_lignes.ligne(index.row());
    if (!l)
        return {};
    const bool credit = l->sensOperation == SENS_CREDIT;
    switch (index.column()) {
    case ColDate:
        return l->dateOperation;
    case ColDateValeur:
        return l->dateDebit;
    case ColDebit:
        return credit ? QVariant() : QVariant(l->montantDeviseCompte);
    case ColCredit:
        return credit ? QVariant(l->montantDeviseCompte) : QVariant();
    case ColContrevaleur:
        return contrevaleur(*l);
    case ColVirement:
        return l->typeOperation == TYPE_VIREMENT;
    case ColEtat:
        return l->etatOperation ? QVariant(*l->etatOperation) : QVariant();
    case ColCommentaires:
        return l->commentaires;
    default:
        return donnee(index, Qt::DisplayRole);
    }
}

// Alignment, colour and font depend on the column alone and are answered before the row is looked
// up, so they never make the cache fetch anything. Only the display, decoration and tooltip roles
// read the row.
QVariant TModeleLivreComptes::donnee(const QModelIndex& index, int role) const {
    const int colonne = index.column();
    if (role == Qt::TextAlignmentRole) {
        // Amounts are right-aligned, the two icon columns centred, and everything else
        // left-aligned and vertically centred.
        if (colonne == ColDebit || colonne == ColCredit || colonne == ColContrevaleur)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (colonne == ColVirement || colonne == ColEtat)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole) {
        // Colour is by column, not by value: every debit cell is red and every credit cell green.
        if (colonne == ColDebit)
            return Palette::Rouge();
        if (colonne == ColCredit)
            return Palette::Vert();
        return {};
    }
    if (role == Qt::FontRole) {
        if (colonne != ColContrevaleur)
            return {};
        QFont italique;
        italique.setItalic(true);
        return italique;
    }
    if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole)
        return {};
    const LigneLivre* l = m_lignes.ligne(index.row());
    if (!l)
        return {};
    // The transfer arrow points out (red) for the debit half of a transfer and in (green) for its
    // credit half; a row that is not a transfer gets no arrow.
    if (role == Qt::DecorationRole) {
        if (colonne == ColEtat && l->etatOperation)
            return IconeEtatOperation(*l->etatOperation);
        if (colonne == ColVirement && l->typeOperation == TYPE_VIREMENT)
            return IconeVirement(l->sensOperation == SENS_DEBIT);
        return {};
    }
    // The tooltip appears only when the full comments differ from the text commentairesTexte shows
    // in the cell, so hovering reveals what the cell leaves out.
    if (role == Qt::ToolTipRole)
        return colonne == ColCommentaires && l->commentaires != l->commentairesTexte() ? l->commentaires
                                                                                       : QVariant();
    const bool credit = l->sensOperation == SENS_CREDIT;
    switch (colonne) {
    case ColDate:
        return l->dateOperation.toString(FORMAT_DATE);
    case ColPaiement:
        return l->modePaiement;
    case ColCheque:
        return l->numeroCheque;
    case ColTiers:
        return l->libelleTiers;
    case ColCategories:
        return l->libelleCategorie;
    case ColDateValeur:
        return l->dateDebit.toString(FORMAT_DATE);
    case ColDebit:
        // The amount goes in the debit or the credit column according to the direction, and the
        // other cell stays empty; both use the account-currency mask.
        return credit ? QString() : FormateMontant(l->montantDeviseCompte, m_masqueCompte);
    case ColCredit:
        return credit ? FormateMontant(l->montantDeviseCompte, m_masqueCompte) : QString();
    case ColContrevaleur:
        // The counter-value amount keeps the sign contrevaleur gives it, so a debit shows as a
        // negative amount.
        return FormateMontant(contrevaleur(*l), m_masqueContrevaleur);
    case ColCommentaires:
        return l->commentairesTexte();
    default:
        return {};
    }
}

// Anything other than horizontal display text is left to the base class's default.
QVariant TModeleLivreComptes::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColDate:
        return QStringLiteral("Date");
    case ColPaiement:
        return QStringLiteral("Paiement");
    case ColCheque:
        return QStringLiteral("N° Chq");
    case ColTiers:
        return QStringLiteral("Tiers");
    case ColCategories:
        return QStringLiteral("Catégories");
    case ColDateValeur:
        return QStringLiteral("Date valeur");
    case ColDebit:
        return QStringLiteral("Débit");
    case ColCredit:
        return QStringLiteral("Crédit");
    case ColContrevaleur:
        return QStringLiteral("Contrevaleur");
    case ColCommentaires:
        return QStringLiteral("   Commentaires");
    default:
        return QString();
    }
}
