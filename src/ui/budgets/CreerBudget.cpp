/*
 * Collects a new budget's label, year, currency and filling mode, then has the budgets data module
 * check and create it. OK calls valide, which builds a SaisieCreationBudget, lets
 * ControleCreationBudget judge it, and runs CreeBudget as one command. During creation a progress
 * bar is fed, shown only when the budget is filled from a past period. A refusal from either step
 * is shown on the field it names; success keeps the new code and accepts the dialog.
 */
#include "budgets/CreerBudget.h"

#include "app/Horloge.h"
#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "lists/ChampsSaisie.h"
#include "lists/LibDevises.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfCreerBudget::TfCreerBudget(TdmDossier& dossier, QWidget* parent)
    : TfDialogueProprietes(parent), m_dossier(dossier) {
    setObjectName(QStringLiteral("fCreerBudget"));
    setWindowTitle(QStringLiteral("Créer un nouveau budget"));
    auto* disposition = new QVBoxLayout(this);

    auto* formulaire = new QFormLayout;
    m_eLibelle = new QLineEdit;
    m_eLibelle->setObjectName(QStringLiteral("eLibelleBudget"));
    // The length is capped as typed; any other rule on the label is left to the data module's
    // check.
    m_eLibelle->setMaxLength(kLongueurLibelleBudget);
    m_eLibelle->setToolTip(QStringLiteral("Libellé court et unique qui désigne ce budget dans les listes"));
    m_eAnnee = new QSpinBox;
    m_eAnnee->setObjectName(QStringLiteral("seAnnee"));
    m_eAnnee->setRange(1000, 9999);
    // Defaults to the year after today's date on the dossier clock.
    m_eAnnee->setValue(m_dossier.horloge().aujourdhui().year() + 1);
    m_eAnnee->setToolTip(QStringLiteral("Année couverte par le budget"));
    m_cbDevise = new QComboBox;
    m_cbDevise->setObjectName(QStringLiteral("cbDevise"));
    m_cbDevise->setToolTip(QStringLiteral("Devise dans laquelle les montants du budget sont saisis"));
    for (const Devise& d : m_dossier.dmDevises().ListeDevises())
        m_cbDevise->addItem(d.libelleDevise);
    // The dossier's currency is matched by its label; if no item matches, findText gives -1 and no
    // currency is selected.
    m_cbDevise->setCurrentIndex(
        m_cbDevise->findText(m_dossier.dmDevises().LibelleDeviseParCode(m_dossier.DonneDeviseDossier())));
    formulaire->addRow(QStringLiteral("Libellé du budget:"), m_eLibelle);
    formulaire->addRow(QStringLiteral("Budget de l'année:"), m_eAnnee);
    formulaire->addRow(QStringLiteral("Devise:"), m_cbDevise);
    disposition->addLayout(formulaire);

    auto* prealimentation = new QGroupBox(QStringLiteral("Préalimentation du budget"));
    prealimentation->setObjectName(QStringLiteral("gbPrealimentation"));
    auto* grille = new QGridLayout(prealimentation);
    m_rbVierge = new QRadioButton(QStringLiteral("Je souhaite créer un budget vierge"));
    m_rbVierge->setObjectName(QStringLiteral("rbVierge"));
    // Blank is the default choice.
    m_rbVierge->setChecked(true);
    m_rbPeriode = new QRadioButton(
        QStringLiteral("Alimenter le budget en utilisant la situation réalisée passée sur la période"));
    m_rbPeriode->setObjectName(QStringLiteral("rbPeriode"));
    m_deDebut = new TChampDate;
    m_deDebut->setObjectName(QStringLiteral("deDebut"));
    m_deDebut->setToolTip(QStringLiteral("Premier jour de la période de référence"));
    m_deFin = new TChampDate;
    m_deFin->setObjectName(QStringLiteral("deFin"));
    m_deFin->setToolTip(QStringLiteral("Dernier jour de la période de référence"));
    grille->addWidget(m_rbVierge, 0, 0, 1, 5);
    grille->addWidget(m_rbPeriode, 1, 0, 1, 5);
    grille->addWidget(new QLabel(QStringLiteral("du:")), 2, 1);
    grille->addWidget(m_deDebut, 2, 2);
    grille->addWidget(new QLabel(QStringLiteral("au:")), 2, 3);
    grille->addWidget(m_deFin, 2, 4);
    QLabel* note =
        ::Libelle(QStringLiteral("Chaque mois du budget reçoit le réalisé de ce mois sur la période ; "
                                 "sur plusieurs années, la moyenne de ces années."),
                  {.nom = "lNotePeriode"});
    note->setWordWrap(true);
    grille->addWidget(note, 3, 1, 1, 4);
    // An empty first column at least 16 pixels wide indents the dates and the note under the radio
    // buttons.
    grille->setColumnMinimumWidth(0, 16);
    // Typing in either date selects the period option; textEdited is emitted only for user edits,
    // so a date set in code does not.
    for (TChampDate* date : {m_deDebut, m_deFin})
        connect(date, &QLineEdit::textEdited, m_rbPeriode, [this] { m_rbPeriode->setChecked(true); });
    disposition->addWidget(prealimentation);

    m_progression = new QProgressBar;
    m_progression->setObjectName(QStringLiteral("pbProgression"));
    m_progression->hide();
    disposition->addWidget(m_progression);
    // OK runs valide instead of closing the dialog, which closes only through accept once the
    // budget exists.
    disposition->addWidget(creeBoutons([this] { valide(); }));
    m_eLibelle->setFocus();
}

QString TfCreerBudget::Libelle() const {
    // Trimmed; the page uses it to look the new budget up by label.
    return m_eLibelle->text().trimmed();
}

// Label and Aucun, like any value the switch does not list, land on the label field.
QWidget* TfCreerBudget::champFautif(ChampBudget champ) const {
    switch (champ) {
    case ChampBudget::Annee:
        return m_eAnnee;
    case ChampBudget::DateDebut:
        return m_deDebut;
    case ChampBudget::DateFin:
        return m_deFin;
    case ChampBudget::Libelle:
    case ChampBudget::Aucun:
        break;
    }
    return m_eLibelle;
}

void TfCreerBudget::valide() {
    SaisieCreationBudget saisie;
    saisie.libelle = m_eLibelle->text();
    saisie.annee = m_eAnnee->value();
    // The currency is passed as the code matching the chosen label.
    saisie.codeDevise = m_dossier.dmDevises().CodeDeviseParLibelle(m_cbDevise->currentText());
    saisie.alimenterParPeriodePassee = m_rbPeriode->isChecked();
    // Both dates are read even for a blank budget; the data module's check decides whether they
    // matter.
    saisie.du = m_deDebut->date();
    saisie.au = m_deFin->date();
    Verdict<ChampBudget> verdict = m_dossier.dmBudgets().ControleCreationBudget(saisie);
    if (verdict.accepte()) {
        QElapsedTimer horloge;
        horloge.start();
        // Called by CreeBudget with the work done and the total; the bar's maximum follows the
        // total. With a total of 400 and 100 done, the bar shows a quarter.
        const ProgressionBudget progression = [&](int fait, int total) {
            m_progression->setMaximum(total);
            m_progression->setValue(fait);
            // Repainted now and then, without taking the user's input while the budget is written.
            if (horloge.elapsed() >= 50) {
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                horloge.restart();
            }
        };
        // Shown only when filling from a past period.
        m_progression->setVisible(saisie.alimenterParPeriodePassee);
        const bool fait =
            ExecuteCommande({QStringLiteral("Créer le budget"),
                             [&] {
                                 SablierActif sablier;
                                 // Reassigning the verdict lets the check below report a refusal
                                 // from creation as well as from the control.
                                 verdict =
                                     m_dossier.dmBudgets().CreeBudget(saisie, &m_codeBudget, progression);
                                 return verdict.accepte() ? Donnees(Donnee::Budgets) : Donnees();
                             }})
                .aboutie;
        m_progression->hide();
        // When the command did not complete, the code is reset so CodeBudget stays 0, and the
        // dialog stays open with no refusal shown here.
        if (!fait) {
            m_codeBudget = 0;
            return;
        }
    }
    // Refusals from the control or from CreeBudget focus the field they name, through champFautif.
    if (!verdict.accepte()) {
        montreRefus(*verdict.refus, champFautif(verdict.champ));
        return;
    }
    accept();
}
