#pragma once

#include "reports/EtatListeOperations.h"

// The three lists of the operations of one account grouped by payee, by payment method and by
// category, each group with its own headings and totals.
class TfEtatOperationsGroupees : public TfEtatListeOperations {
    Q_OBJECT
protected:
    using TfEtatListeOperations::TfEtatListeOperations;

    // The columns after "Date", "Paiement", "N° Chq": whether "Tiers" is printed, and the
    // comment headings; the group footer's total caption.
    struct Colonnes {
        GroupementEtat groupement = GroupementEtat::Tiers;
        bool tiers = true;
        QStringList commentaires;
        QString libelleSolde;
    };
    DescriptionEtat decrisGroupes(DescriptionEtat etat, const QString& titre, const Colonnes& colonnes);
};

// "Liste des opérations par tiers": operations without a payee are left out.
class TfEtatOperationsTiers final : public TfEtatOperationsGroupees {
    Q_OBJECT
public:
    TfEtatOperationsTiers(TdmDossier& dossier, int codeCompte, QWidget* parent = nullptr);

private:
    DescriptionEtat decrisEtat(DescriptionEtat etat) override;
};

// "Liste des opérations par mode de paiement": operations without one are left out.
class TfEtatOperationsPaiement final : public TfEtatOperationsGroupees {
    Q_OBJECT
public:
    TfEtatOperationsPaiement(TdmDossier& dossier, int codeCompte, QWidget* parent = nullptr);

private:
    DescriptionEtat decrisEtat(DescriptionEtat etat) override;
};

// "Liste des opérations par catégorie": one line per split line, in its category's group, with
// the split line's amount; operations without split lines are left out.
class TfEtatOperationsCategorie final : public TfEtatOperationsGroupees {
    Q_OBJECT
public:
    TfEtatOperationsCategorie(TdmDossier& dossier, int codeCompte, QWidget* parent = nullptr);

private:
    DescriptionEtat decrisEtat(DescriptionEtat etat) override;
};
