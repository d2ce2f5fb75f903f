#pragma once

#include "reports/DialogueEtat.h"
#include "reports/OperationsEtat.h"

class TCriteresOperations;

// The base of the operation-list reports on one account (the statement and the lists by payee,
// by payment method and by category): the note and the criteria; OK runs both checks, reads the
// lines in one pass and hands them to the report's bands.
class TfEtatListeOperations : public TfDialogueEtat {
    Q_OBJECT
public:
    std::optional<DescriptionEtat> prepareEtat() final;

    TCriteresOperations* criteres() const { return m_criteres; }
    const OperationsEtat& operations() const { return m_operations; }

protected:
    struct Modele {
        QString titre; // the dialog's caption
        QString note;  // above the criteria
        bool avecDetail = true;
        GroupementEtat groupement = GroupementEtat::Aucun;
    };
    TfEtatListeOperations(TdmDossier& dossier, int codeCompte, const Modele& modele, QWidget* parent);

    // The report over operations(): `etat` comes with its variables, page header and footer.
    virtual DescriptionEtat decrisEtat(DescriptionEtat etat) = 0;
    OperationsEtat& lignes() { return m_operations; }

private:
    Modele m_modele;
    TCriteresOperations* m_criteres;
    OperationsEtat m_operations;
};

// The bands the operation-list reports share.
namespace BandesOperations {

// `titre` then [LibelleCompte] centred in bold italics, [PlageDates] and "En [LibelleDeviseCompte]"
// in italics.
QList<LigneEtat> Titre(const QString& titre);
// "Date", "Paiement", "N° Chq", ["Tiers",] "Date val.", "Débit", "Crédit", "P": the columns every
// operation list begins with.
QList<ColonneEtat> Colonnes(bool tiers);
// "Légende:" and the meaning of the three state letters.
QList<LigneEtat> Legende();
// The split lines of a line: the category from column `colonneCategorie` up to the debit
// column, the amount under "Débit" or "Crédit", the comment in column `colonneCommentaire`.
BandeDetail Ventilations(const OperationsEtat& operations, int colonneCategorie, int colonneDebit,
                         int colonneCommentaire);
// The amount of a line in the debit or the credit column, the other one left empty.
std::pair<QVariant, QVariant> DebitCredit(int sens, double montant);
// A group's header reprinted on each page: its label in bold, then the headings over a rule.
GroupeEtat GroupeReprisParPage(const DescriptionEtat& etat, std::function<QString(int ligne)> cle);
// A group's footer: "[COUNT(MaitreOperations)] opérations" with the sums of debits and credits,
// then `libelleSolde` with credits minus debits under the credit column.
std::function<QList<LigneEtat>(int, int)> PiedTotaux(const std::vector<LigneOperationEtat>& lignes,
                                                     int colonneDebit, const QString& libelleSolde);

} // namespace BandesOperations
