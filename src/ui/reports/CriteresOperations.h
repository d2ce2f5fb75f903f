#pragma once

#include "reports/OperationsEtat.h"

#include <QHash>
#include <QString>
#include <QWidget>

class QCheckBox;
class TChoixCompte;
class TGroupeEtats;
class TGroupeMontants;
class TGroupePeriode;
class TdmDossier;

// The criteria of the operation-list reports: the account, the period ("Mois en cours" at
// first), the states, the directions, the amount range and, when asked, the split-line detail.
// Every box starts ticked and both amounts empty.
class TCriteresOperations final : public QWidget {
    Q_OBJECT
public:
    TCriteresOperations(TdmDossier& dossier, int codeCompte, bool avecDetail, QWidget* parent = nullptr);

    // The account check, then the period check, each showing its warning and taking the focus
    // when it fails (both run); true when both pass.
    bool controle();
    // The criteria as ticked and typed; the account is the one the text names.
    CriteresEtatOperations criteres() const;
    // "Afficher le détail des catégories de chaque opération" ticked (false without the box).
    bool detail() const;
    // LibelleCompte, LibelleDeviseCompte and PlageDates of the chosen account and period.
    QHash<QString, QString> variables() const;

    TChoixCompte* compte() const { return m_compte; }
    TGroupePeriode* periode() const { return m_periode; }

private:
    TdmDossier& m_dossier;
    TChoixCompte* m_compte;
    TGroupePeriode* m_periode;
    TGroupeEtats* m_etats;
    TGroupeMontants* m_montants;
    QCheckBox* m_detail = nullptr;
};
