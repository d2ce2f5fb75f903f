/*
 * Builds the criteria panel of the operation-list reports: an account combo, a period group
 * starting on the current month, state boxes, an amount range and an optional detail box. controle
 * is meant to run before criteres and variables are read. Both of those take the account code from
 * the typed text and the dates from the period group.
 */
#include "reports/CriteresOperations.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "reports/ChoixCompte.h"
#include "reports/GroupePeriode.h"
#include "reports/GroupesFiltre.h"

#include <QCheckBox>
#include <QFormLayout>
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

    // Each entry pairs the box text, its object name and the operation state it stands for.
    // Cancelled operations are offered here, unlike in the analysis dialogs.
    m_etats = new TGroupeEtats({{"Rapprochées", "cbRapprochees", ETAT_POINTEE},
                                {"Non rapprochées", "cbNonRapprochees", ETAT_NON_POINTEE},
                                {"Annulées", "cbAnnulees", ETAT_ANNULEE},
                                {"A venir", "cbAVenir", ETAT_DIFFEREE}});
    colonne->addWidget(m_etats);
    m_montants = new TGroupeMontants(QStringLiteral("Montant compris entre"));
    colonne->addWidget(m_montants);

    // Without avecDetail the box is never built and m_detail stays null, which detail() tests.
    if (avecDetail) {
        m_detail = new QCheckBox(QStringLiteral("Afficher le détail des catégories de chaque opération"));
        m_detail->setObjectName(QStringLiteral("cbDetailVentilation"));
        m_detail->setChecked(true);
        colonne->addWidget(m_detail);
    }
}

bool TCriteresOperations::controle() {
    // A refused period stops the check at once. The account check and the range check only run
    // once the period itself is accepted.
    if (!m_periode->controle())
        return false;
    bool accepte = true;
    if (m_compte->codeCompte() < 0) {
        MessageAvertissement(MessageCompteEtatAbsent());
        m_compte->setFocus(Qt::OtherFocusReason);
        accepte = false;
    }
    // controlePlage is on the left of &&, so it runs even when the account was refused. Both
    // warnings can then show in turn.
    return m_periode->controlePlage() && accepte;
}

CriteresEtatOperations TCriteresOperations::criteres() const {
    CriteresEtatOperations c;
    c.codeCompte = m_compte->codeCompte();
    c.periode = m_periode->bornes();
    c.filtre.etats = m_etats->etats();
    m_montants->appliqueA(c.filtre);
    return c;
}

bool TCriteresOperations::detail() const {
    return m_detail && m_detail->isChecked();
}

QHash<QString, QString> TCriteresOperations::variables() const {
    // The currency is looked up from the code the text gives, which is -1 when no single account
    // bears that label.
    const int code = m_compte->codeCompte();
    const BornesDates bornes = m_periode->bornes();
    return {{QStringLiteral("LibelleCompte"), m_compte->currentText().trimmed()},
            {QStringLiteral("LibelleDeviseCompte"),
             m_dossier.dmDevises().LibelleDeviseParCode(m_dossier.dmComptes().DonneDeviseCompte(code))},
            {QStringLiteral("PlageDates"), PlageDates(bornes.debut, bornes.fin)}};
}
