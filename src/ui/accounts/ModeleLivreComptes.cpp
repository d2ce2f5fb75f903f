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

// Rows read around the one the view asks for: a screen and a half, so that scrolling reads
// few times; the cache is emptied when it grows beyond a few screens.
constexpr int kAvant = 16;
constexpr int kApres = 48;
constexpr int kCacheMaximal = 4000;

QPixmap toile() {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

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

TModeleLivreComptes::TModeleLivreComptes(TdmDossier& dossier, QObject* parent)
    : QAbstractTableModel(parent), m_dossier(dossier) {}

QStringList TModeleLivreComptes::Champs() {
    return {QStringLiteral("DateOperation"),      QStringLiteral("ModePaiement"),
            QStringLiteral("NumeroCheque"),       QStringLiteral("LibelleTiers"),
            QStringLiteral("LibelleCategorie"),   QStringLiteral("ImageVirement"),
            QStringLiteral("DateDebitAffichee"),  QStringLiteral("MontantDebit"),
            QStringLiteral("MontantCredit"),      QStringLiteral("MontantDeviseContrevaleur"),
            QStringLiteral("ImageEtatOperation"), QStringLiteral("CommentairesTexte")};
}

void TModeleLivreComptes::Charge(const FiltreLivre& filtre) {
    beginResetModel();
    m_filtre = filtre;
    m_lignes.clear();
    m_taux.clear();
    TdmDevises& devises = m_dossier.dmDevises();
    const QString deviseCompte = m_dossier.dmComptes().DonneDeviseCompte(filtre.codeCompte);
    m_deviseContrevaleur = m_dossier.DonneDeviseContrevaleur();
    m_masqueCompte = devises.FormatMontantDevise(deviseCompte, true);
    m_masqueContrevaleur = devises.FormatMontantDevise(m_deviseContrevaleur, true);
    m_codes = m_dossier.requetesLivre().CodesOperations(filtre);
    endResetModel();
}

int TModeleLivreComptes::codeOperation(int ligne) const {
    return ligne >= 0 && ligne < m_codes.size() ? m_codes.at(ligne) : -1;
}

int TModeleLivreComptes::ligneOperation(int codeOperation) const {
    return int(m_codes.indexOf(codeOperation));
}

std::optional<LigneLivre> TModeleLivreComptes::operation(int ligne) const {
    const LigneLivre* l = ligneLue(ligne);
    return l ? std::optional<LigneLivre>(*l) : std::nullopt;
}

PositionLivre TModeleLivreComptes::position(int ligne) const {
    const LigneLivre* l = ligneLue(ligne);
    return l ? PositionLivre{l->dateOperation, l->codeOperation} : PositionLivre{};
}

const LigneLivre* TModeleLivreComptes::ligneLue(int ligne) const {
    if (ligne < 0 || ligne >= m_codes.size())
        return nullptr;
    if (const auto it = m_lignes.constFind(ligne); it != m_lignes.constEnd())
        return &*it;
    if (m_lignes.size() > kCacheMaximal)
        m_lignes.clear();
    const int debut = std::max(0, ligne - kAvant);
    const int fin = std::min(int(m_codes.size()), ligne + kApres);
    QVector<int> codes;
    QVector<int> lignes;
    for (int i = debut; i < fin; ++i)
        if (!m_lignes.contains(i)) {
            codes.append(m_codes.at(i));
            lignes.append(i);
        }
    const QList<LigneLivre> lues = m_dossier.requetesLivre().DonneLignes(codes);
    // A code no longer stored is left out of the answer: match the rows by code.
    qsizetype j = 0;
    for (qsizetype i = 0; i < codes.size() && j < lues.size(); ++i)
        if (lues.at(j).codeOperation == codes.at(i))
            m_lignes.insert(lignes.at(i), lues.at(j++));
    const auto it = m_lignes.constFind(ligne);
    return it != m_lignes.constEnd() ? &*it : nullptr;
}

double TModeleLivreComptes::tauxContrevaleur(const QString& codeDevise) const {
    if (const auto it = m_taux.constFind(codeDevise); it != m_taux.constEnd())
        return *it;
    const double taux =
        m_dossier.dmDevises().TauxChange(codeDevise, m_deviseContrevaleur, m_dossier.horloge().aujourdhui());
    m_taux.insert(codeDevise, taux);
    return taux;
}

int TModeleLivreComptes::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_codes.size());
}

int TModeleLivreComptes::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

QVariant TModeleLivreComptes::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int colonne = index.column();
    if (role == Qt::TextAlignmentRole) {
        if (colonne == ColDebit || colonne == ColCredit || colonne == ColContrevaleur)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (colonne == ColVirement || colonne == ColEtat)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole) {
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
    const LigneLivre* l = ligneLue(index.row());
    if (!l)
        return {};
    if (role == Qt::DecorationRole) {
        if (colonne == ColEtat && l->etatOperation)
            return IconeEtatOperation(*l->etatOperation);
        if (colonne == ColVirement && l->typeOperation == TYPE_VIREMENT)
            return IconeVirement(l->sensOperation == SENS_DEBIT);
        return {};
    }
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
        return credit ? QString() : FormateMontant(l->montantDeviseCompte, m_masqueCompte);
    case ColCredit:
        return credit ? FormateMontant(l->montantDeviseCompte, m_masqueCompte) : QString();
    case ColContrevaleur: {
        const double montant = l->montantDeviseOperation * tauxContrevaleur(l->codeDevise);
        return FormateMontant(l->sensOperation == SENS_DEBIT ? -montant : montant, m_masqueContrevaleur);
    }
    case ColCommentaires:
        return l->commentairesTexte();
    default:
        return {};
    }
}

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
