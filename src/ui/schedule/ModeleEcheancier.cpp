/*
 * Provides the table model of the schedule list. m_lignes holds the schedule codes from
 * CodesEcheancier and reads full rows through LignesEcheancier, keyed by codeEcheance. donnee
 * gives what the view shows for each role, valeur gives typed values for each column (dates,
 * signed amounts, flags), and texte builds the display strings both use. Recharge fills the list
 * and sets the counter-value currency and its format. Counter-value rates are then cached per
 * currency at today's date until the next Recharge.
 */
#include "schedule/ModeleEcheancier.h"

#include "app/Dates.h"
#include "app/Horloge.h"
#include "base/Palette.h"
#include "base/Res.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "store/LibParametres.h"

#include <QBrush>
#include <QFont>
#include <QRegularExpression>

namespace {

QString dateCourte(const QDate& date) {
    // An invalid date gives an empty cell instead of a formatted null date.
    return date.isValid() ? date.toString(FORMAT_DATE) : QString();
}

// The comment up to its first line break, with "..." when more lines follow.
QString premiereLigne(const QString& commentaires) {
    // Either CR or LF ends the first line: "Loyer\r\nmai" gives "Loyer...", and a comment with no
    // break is returned unchanged.
    const qsizetype fin = commentaires.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (fin < 0)
        return commentaires;
    return commentaires.left(fin) + QStringLiteral("...");
}

} // namespace

TModeleEcheancier::TModeleEcheancier(TdmDossier& dossier, QObject* parent)
    : TModeleGrille(parent), m_dossier(dossier),
      m_lignes([&dossier](const QList<int>& codes) { return dossier.dmEcheances().LignesEcheancier(codes); },
               [](const LigneEcheancier& ligne) { return ligne.echeance.codeEcheance; }) {}

QStringList TModeleEcheancier::Champs() {
    return {QStringLiteral("EcheanceDue"),
            QStringLiteral("DateProchaineEcheance"),
            QStringLiteral("PeriodiciteEcheance"),
            QStringLiteral("EcheanceSuivante"),
            QStringLiteral("LibelleEcheance"),
            QStringLiteral("ModePaiement"),
            QStringLiteral("LibelleTiers"),
            QStringLiteral("Categories"),
            QStringLiteral("Virement"),
            QStringLiteral("MontantDeviseEcheance"),
            QStringLiteral("Contrevaleur"),
            QStringLiteral("SymboleDevise"),
            QStringLiteral("LibelleCompte"),
            QStringLiteral("Commentaires")};
}

void TModeleEcheancier::Recharge() {
    beginResetModel();
    // The reset brackets both the keys and the cached rates, so views drop every index, and rates
    // are asked again with the clock's current date.
    m_lignes.remplace(m_dossier.dmEcheances().CodesEcheancier());
    m_taux.clear();
    m_deviseContrevaleur = m_dossier.DonneDeviseContrevaleur();
    m_formatContrevaleur = m_dossier.dmDevises().FormatMontantDevise(m_deviseContrevaleur, true);
    endResetModel();
}

double TModeleEcheancier::montantSigne(const Echeance& e) const {
    // Only a debit is negated: a debit of 42.50 gives -42.50, while a credit or a transfer stays
    // positive.
    return e.typeEcheance == ECHEANCE_DEBIT ? -e.montantDeviseEcheance : e.montantDeviseEcheance;
}

double TModeleEcheancier::tauxContrevaleur(const QString& codeDevise) const {
    // The cache is mutable so const reads can fill it: the first row in a currency calls
    // TauxChange, and later rows in that currency reuse the rate.
    auto trouve = m_taux.constFind(codeDevise);
    if (trouve == m_taux.cend())
        trouve =
            m_taux.insert(codeDevise, m_dossier.dmDevises().TauxChange(codeDevise, m_deviseContrevaleur,
                                                                       m_dossier.horloge().aujourdhui()));
    return *trouve;
}

QString TModeleEcheancier::texte(const LigneEcheancier& ligne, int colonne) const {
    const Echeance& e = ligne.echeance;
    switch (colonne) {
    case ColDate:
        return dateCourte(e.dateProchaineEcheance);
    case ColPeriodicite:
        return LibellePeriodicite(e.periodicite);
    case ColEcheanceSuivante: {
        const ProchaineEcheance suivante = ProchaineEcheanceDe(e);
        // No following occurrence gives an empty cell.
        return suivante.existe ? dateCourte(suivante.date) : QString();
    }
    case ColLibelle:
        return e.libelleEcheance;
    case ColPaiement:
        return e.modePaiement;
    case ColTiers:
        return e.libelleTiers;
    case ColCategories:
        return ligne.categories;
    case ColMontant: {
        // Signed both ways: a credit or a transfer reads "+100,00" beside a debit's "-42,50".
        const double montant = montantSigne(e);
        const QString texte = FormateMontant(montant, MasqueMontant());
        // Zero gets no sign, since only amounts above zero receive the "+".
        return montant > 0.0 ? QStringLiteral("+") + texte : texte;
    }
    case ColContrevaleur:
        // The signed amount times the rate, in the counter-value format: -42.50 at a rate of 2
        // shows as -85.00.
        return FormateMontant(montantSigne(e) * tauxContrevaleur(e.codeDevise), m_formatContrevaleur);
    case ColDevise:
        return ligne.symboleDevise;
    case ColCompte:
        // A transfer shows both accounts, as "A -> B".
        return e.typeEcheance == ECHEANCE_VIREMENT
                   ? e.libelleCompte + QStringLiteral(" -> ") + e.libelleCompteCredit
                   : e.libelleCompte;
    case ColCommentaires:
        return premiereLigne(e.commentaires);
    default:
        return QString();
    }
}

int TModeleEcheancier::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent has no children.
    return parent.isValid() ? 0 : m_lignes.taille();
}

int TModeleEcheancier::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

QVariant TModeleEcheancier::valeur(const QModelIndex& index) const {
    const LigneEcheancier* l = ligne(index.row());
    // ligne gives null outside the list or for a schedule that has gone, which yields an empty
    // value.
    if (!l)
        return {};
    const Echeance& e = l->echeance;
    switch (index.column()) {
    // The icon column's value is the due flag itself, and ColVirement's is the transfer flag.
    case ColEnveloppe:
        return m_dossier.dmEcheances().EstDue(e);
    case ColDate:
        return e.dateProchaineEcheance;
    case ColEcheanceSuivante: {
        const ProchaineEcheance suivante = ProchaineEcheanceDe(e);
        return suivante.existe ? QVariant(suivante.date) : QVariant();
    }
    case ColVirement:
        return e.typeEcheance == ECHEANCE_VIREMENT;
    case ColMontant:
        return montantSigne(e);
    case ColContrevaleur:
        return montantSigne(e) * tauxContrevaleur(e.codeDevise);
    case ColCommentaires:
        return e.commentaires;
    default:
        // Columns without a typed value fall back to their display text.
        return texte(*l, index.column());
    }
}

QVariant TModeleEcheancier::donnee(const QModelIndex& index, int role) const {
    const LigneEcheancier* l = ligne(index.row());
    if (!l)
        return {};
    const Echeance& e = l->echeance;
    const int colonne = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return texte(*l, colonne);
    case Qt::DecorationRole:
        // The icons appear only when the flag holds, so those cells carry no text and no picture
        // otherwise.
        if (colonne == ColEnveloppe && m_dossier.dmEcheances().EstDue(e))
            return IconePetite(ImageRes::EcheanceDue);
        if (colonne == ColVirement && e.typeEcheance == ECHEANCE_VIREMENT)
            return IconePetite(ImageRes::Virement);
        return {};
    case Qt::ForegroundRole:
        if (colonne != ColMontant)
            return {};
        if (e.typeEcheance == ECHEANCE_DEBIT)
            return QBrush(Palette::Rouge());
        if (e.typeEcheance == ECHEANCE_CREDIT)
            return QBrush(Palette::Vert());
        // Red for a debit, green for a credit, and blue for anything else, such as a transfer.
        return QBrush(Palette::Bleu());
    case Qt::FontRole:
        if (colonne == ColContrevaleur) {
            QFont italique;
            italique.setItalic(true);
            return italique;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (colonne == ColMontant || colonne == ColContrevaleur)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (colonne == ColEnveloppe || colonne == ColVirement || colonne == ColDevise)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (colonne == ColEnveloppe && m_dossier.dmEcheances().EstDue(e))
            return QStringLiteral("Opération planifiée arrivée à échéance");
        if (colonne == ColCommentaires)
            return e.commentaires;
        return {};
    default:
        return {};
    }
}

QVariant TModeleEcheancier::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal header has content; row headers are empty.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case ColDate:
            return QStringLiteral("Date");
        case ColPeriodicite:
            return QStringLiteral("Périodicité");
        case ColEcheanceSuivante:
            return QStringLiteral("Ech. suiv.");
        case ColLibelle:
            return QStringLiteral("Libellé");
        case ColPaiement:
            return QStringLiteral("Paiement");
        case ColTiers:
            return QStringLiteral("Tiers");
        case ColCategories:
            return QStringLiteral("Catégories");
        case ColMontant:
            return QStringLiteral("Montant");
        case ColContrevaleur:
            return QStringLiteral("Contrevaleur");
        case ColDevise:
            return QStringLiteral("Dv");
        case ColCompte:
            return QStringLiteral("Compte");
        case ColCommentaires:
            return QStringLiteral("Commentaires");
        default:
            // The icon columns reach this branch, so their header is the icon below with empty
            // text.
            return QString();
        }
    }
    if (role == Qt::DecorationRole) {
        if (section == ColEnveloppe)
            return IconePetite(ImageRes::EcheanceDue);
        if (section == ColVirement)
            return IconePetite(ImageRes::Virement);
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case ColEnveloppe:
            return QStringLiteral("Opération planifiée arrivée à échéance");
        case ColEcheanceSuivante:
            return QStringLiteral("Echéance suivante");
        case ColVirement:
            return QStringLiteral("Virement");
        case ColDevise:
            return QStringLiteral("Devise");
        default:
            return {};
        }
    }
    return {};
}
