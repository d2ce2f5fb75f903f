/*
 * Three grouped operation lists that share decrisGroupes. Each subclass passes only its caption,
 * its model and a Colonnes value. decrisGroupes lays out the columns, a group per key repeated on
 * each page with a totals footer, one master line per operation, the split-line detail band and a
 * legend at the end. The callbacks capture the operations by reference, so the dialog must outlive
 * the printed report.
 */
#include "reports/EtatOperationsGroupees.h"

namespace {

const QString kNote = QStringLiteral("Sélectionner le compte et les critères de sélection des opérations.");

} // namespace

DescriptionEtat TfEtatOperationsGroupees::decrisGroupes(DescriptionEtat etat, const QString& titre,
                                                        const Colonnes& colonnes) {
    const OperationsEtat& operations = this->operations();
    const std::vector<LigneOperationEtat>& lignes = operations.lignes;
    etat.colonnes = BandesOperations::Colonnes(colonnes.tiers);
    // This is computed before the comment columns are appended, so it points at Débit. With Tiers
    // there are 8 base columns and Débit is 5.
    const int colonneDebit = int(etat.colonnes.size()) - 3;
    for (const QString& c : colonnes.commentaires)
        etat.colonnes << ColonneEtat{c, colonnes.commentaires.size() > 1 ? 2.4 : 4.0};
    // Column headings come from the group header on each page, not from the report's own header.
    etat.enteteColonnes = false;
    etat.titreEtat = BandesOperations::Titre(titre);

    const GroupementEtat groupement = colonnes.groupement;
    // The group key is the line's payee, payment method or category, as chosen by the grouping.
    // Any grouping other than Tiers or ModePaiement falls to category.
    GroupeEtat groupe = BandesOperations::GroupeReprisParPage(etat, [&operations, groupement](int i) {
        const LigneOperationEtat& l = operations.lignes[std::size_t(i)];
        return operations.texte(groupement == GroupementEtat::Tiers          ? l.tiers
                                : groupement == GroupementEtat::ModePaiement ? l.modePaiement
                                                                             : l.categorie);
    });
    groupe.pied = BandesOperations::PiedTotaux(lignes, colonneDebit, colonnes.libelleSolde);
    etat.groupes = {groupe};

    const bool tiers = colonnes.tiers;
    // Only the category list adds the split's comment, which fills its second comment column
    // ("Comm. catégorie").
    const bool ventilation = groupement == GroupementEtat::Categorie;
    etat.maitre = [&operations, tiers, ventilation](int i) {
        const LigneOperationEtat& l = operations.lignes[std::size_t(i)];
        const auto [debit, credit] = BandesOperations::DebitCredit(l.sens, l.montant);
        QVariantList valeurs{l.date, operations.texte(l.modePaiement), operations.texte(l.numeroCheque)};
        if (tiers)
            valeurs << operations.texte(l.tiers);
        // The values follow the columns: after P come the operation's comment and, for categories,
        // the split's comment.
        valeurs << l.dateValeur << debit << credit << LettreEtat(l.etat) << operations.texte(l.commentaires);
        if (ventilation)
            valeurs << operations.texte(l.commentaireVentilation);
        return QList<LigneEtat>{LigneColonnes(valeurs)};
    };
    etat.detail =
        BandesOperations::Ventilations(operations, colonnes.tiers ? 3 : 1, colonneDebit, colonneDebit + 3);
    // The summary is a spacer followed by the legend.
    etat.resume = [](int) {
        QList<LigneEtat> resume{LigneEtat{{}, 3}};
        resume << BandesOperations::Legende();
        return resume;
    };
    return etat;
}

TfEtatOperationsTiers::TfEtatOperationsTiers(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfEtatOperationsGroupees(
          dossier, codeCompte,
          {QStringLiteral("Liste des opérations par tiers"), kNote, true, GroupementEtat::Tiers}, parent) {
    setObjectName(QStringLiteral("fEtatOperationsTiers"));
}

DescriptionEtat TfEtatOperationsTiers::decrisEtat(DescriptionEtat etat) {
    // No Tiers column is needed, since the payee is already the group label.
    return decrisGroupes(std::move(etat), QStringLiteral("Liste des opérations par tiers"),
                         {GroupementEtat::Tiers,
                          false,
                          {QStringLiteral("Commentaires")},
                          QStringLiteral("Total et évolution sur la période:")});
}

TfEtatOperationsPaiement::TfEtatOperationsPaiement(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfEtatOperationsGroupees(
          dossier, codeCompte,
          {QStringLiteral("Liste des opérations par mode de paiement"),
           QStringLiteral("Sélectionner le compte et les critères de sélection des opérations ."), true,
           GroupementEtat::ModePaiement},
          parent) {
    setObjectName(QStringLiteral("fEtatOperationsPaiement"));
}

DescriptionEtat TfEtatOperationsPaiement::decrisEtat(DescriptionEtat etat) {
    return decrisGroupes(std::move(etat), QStringLiteral("Liste des opérations par mode de paiement"),
                         {GroupementEtat::ModePaiement,
                          true,
                          {QStringLiteral("Commentaires")},
                          QStringLiteral("Total sur la période:")});
}

TfEtatOperationsCategorie::TfEtatOperationsCategorie(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfEtatOperationsGroupees(
          dossier, codeCompte,
          {QStringLiteral("Liste des opérations par catégorie"), kNote, false, GroupementEtat::Categorie},
          parent) {
    setObjectName(QStringLiteral("fEtatOperationsCategorie"));
}

DescriptionEtat TfEtatOperationsCategorie::decrisEtat(DescriptionEtat etat) {
    return decrisGroupes(std::move(etat), QStringLiteral("Liste des opérations par catégorie"),
                         {GroupementEtat::Categorie,
                          true,
                          {QStringLiteral("Comm. opération"), QStringLiteral("Comm. catégorie")},
                          QStringLiteral("Total Débit/Crédit et Solde sur la période:")});
}
