#include "reports/CriteresOperations.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "base/EditeurMontant.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "reports/ChoixCompte.h"
#include "reports/GroupePeriode.h"
#include "reports/SmartDateEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TCriteresOperations::TCriteresOperations(TdmDossier& dossier, int codeCompte, bool avecDetail,
                                         QWidget* parent)
    : QWidget(parent), m_dossier(dossier), m_compte(new TChoixCompte(dossier.dmComptes(), codeCompte)),
      m_periode(new TGroupePeriode(dossier.horloge(), PERIODE_MOIS_EN_COURS)) {
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* ligneCompte = new QFormLayout;
    ligneCompte->addRow(LibelleChamp(QStringLiteral("&Compte:"), m_compte), m_compte);
    colonne->addLayout(ligneCompte);
    colonne->addWidget(m_periode);

    auto* gbEtats = new QGroupBox(QStringLiteral("Etat des opérations"));
    gbEtats->setObjectName(QStringLiteral("gbEtats"));
    auto* etats = new QGridLayout(gbEtats);
    m_rapprochees = caseACocher(QStringLiteral("Rapprochées"), "cbRapprochees");
    m_nonRapprochees = caseACocher(QStringLiteral("Non rapprochées"), "cbNonRapprochees");
    m_annulees = caseACocher(QStringLiteral("Annulées"), "cbAnnulees");
    m_aVenir = caseACocher(QStringLiteral("A venir"), "cbAVenir");
    etats->addWidget(m_rapprochees, 0, 0);
    etats->addWidget(m_nonRapprochees, 0, 1);
    etats->addWidget(m_annulees, 1, 0);
    etats->addWidget(m_aVenir, 1, 1);
    colonne->addWidget(gbEtats);

    auto* gbSens = new QGroupBox(QStringLiteral("Montants des opérations à sélectionner"));
    gbSens->setObjectName(QStringLiteral("gbSens"));
    auto* sens = new QVBoxLayout(gbSens);
    auto* cases = new QHBoxLayout;
    m_debits = caseACocher(QStringLiteral("Débits"), "cbDebits");
    m_credits = caseACocher(QStringLiteral("Crédits"), "cbCredits");
    cases->addWidget(m_debits);
    cases->addWidget(m_credits);
    cases->addStretch(1);
    sens->addLayout(cases);
    m_minimum = new TEditeurMontant;
    m_minimum->setObjectName(QStringLiteral("eMontantMinimum"));
    m_maximum = new TEditeurMontant;
    m_maximum->setObjectName(QStringLiteral("eMontantMaximum"));
    for (TEditeurMontant* e : {m_minimum, m_maximum}) {
        e->setFixedWidth(110);
        e->setMontant(std::nullopt);
    }
    auto* plage = new QHBoxLayout;
    plage->addWidget(LibelleChamp(QStringLiteral("Montant compris entre"), m_minimum));
    plage->addWidget(m_minimum);
    plage->addWidget(LibelleChamp(QStringLiteral("et"), m_maximum));
    plage->addWidget(m_maximum);
    plage->addStretch(1);
    sens->addLayout(plage);
    colonne->addWidget(gbSens);

    if (avecDetail) {
        m_detail = caseACocher(QStringLiteral("Afficher le détail des catégories de chaque opération"),
                               "cbDetailVentilation");
        colonne->addWidget(m_detail);
    }
}

QCheckBox* TCriteresOperations::caseACocher(const QString& texte, const char* nom) {
    auto* c = new QCheckBox(texte);
    c->setObjectName(QLatin1String(nom));
    c->setChecked(true);
    return c;
}

bool TCriteresOperations::controle() {
    if (!m_periode->controle())
        return false;
    bool accepte = true;
    if (m_compte->codeCompte() < 0) {
        MessageAvertissement(MessageCompteEtatAbsent());
        m_compte->setFocus(Qt::OtherFocusReason);
        accepte = false;
    }
    const BornesDates bornes = m_periode->bornes();
    if (PlageDatesIncorrecte(bornes.debut, bornes.fin)) {
        MessageAvertissement(MessagePlageDatesIncorrecte());
        m_periode->debut()->setFocus(Qt::OtherFocusReason);
        accepte = false;
    }
    return accepte;
}

CriteresEtatOperations TCriteresOperations::criteres() const {
    CriteresEtatOperations c;
    c.codeCompte = m_compte->codeCompte();
    c.periode = m_periode->bornes();
    const std::pair<QCheckBox*, int> etats[] = {{m_rapprochees, ETAT_POINTEE},
                                                {m_nonRapprochees, ETAT_NON_POINTEE},
                                                {m_annulees, ETAT_ANNULEE},
                                                {m_aVenir, ETAT_DIFFEREE}};
    for (const auto& [boite, etat] : etats)
        if (boite->isChecked())
            c.filtre.etats << etat;
    c.filtre.debits = m_debits->isChecked();
    c.filtre.credits = m_credits->isChecked();
    c.filtre.montantMinimum = m_minimum->montant();
    c.filtre.montantMaximum = m_maximum->montant();
    return c;
}

bool TCriteresOperations::detail() const {
    return m_detail && m_detail->isChecked();
}

QHash<QString, QString> TCriteresOperations::variables() const {
    const int code = m_compte->codeCompte();
    const BornesDates bornes = m_periode->bornes();
    return {{QStringLiteral("LibelleCompte"), m_compte->currentText().trimmed()},
            {QStringLiteral("LibelleDeviseCompte"),
             m_dossier.dmDevises().LibelleDeviseParCode(m_dossier.dmComptes().DonneDeviseCompte(code))},
            {QStringLiteral("PlageDates"), PlageDates(bornes.debut, bornes.fin)}};
}
