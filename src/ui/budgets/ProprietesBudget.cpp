/*
 * Builds and runs the dialog that edits one budget's label, year, currency and notes. The
 * constructor lays out a Description tab and a notes tab, then fills them from the budget found
 * under the code it was given. OK calls valide, which gathers the fields into a Budget and has
 * dmBudgets check it. Only an accepted entry is saved, inside ExecuteCommande. The dialog closes
 * only when both the check and the save accept; a refusal is shown against a field and the dialog
 * stays open.
 */
#include "budgets/ProprietesBudget.h"

#include "base/Commande.h"
#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TfProprietesBudget::TfProprietesBudget(TdmDossier& dossier, int codeBudget, QWidget* parent)
    : TfDialogueProprietes(parent), m_dossier(dossier), m_codeBudget(codeBudget) {
    setObjectName(QStringLiteral("fProprietesBudget"));
    setWindowTitle(QStringLiteral("Propriétés du budget"));
    auto* disposition = new QVBoxLayout(this);
    QTabWidget* pages = creeOnglets("pcBudget");

    auto* description = new QWidget;
    description->setObjectName(QStringLiteral("tsDescription"));
    auto* formulaire = new QFormLayout(description);
    m_eLibelle = new QLineEdit;
    m_eLibelle->setObjectName(QStringLiteral("eLibelleBudget"));
    m_eLibelle->setMaxLength(kLongueurLibelleBudget);
    m_eLibelle->setToolTip(QStringLiteral("Libellé court et unique qui désigne ce budget dans les listes"));
    m_eAnnee = new QSpinBox;
    m_eAnnee->setObjectName(QStringLiteral("seAnnee"));
    m_eAnnee->setRange(1000, 9999);
    m_eAnnee->setToolTip(QStringLiteral("Année couverte par le budget"));
    m_cbDevise = new QComboBox;
    m_cbDevise->setObjectName(QStringLiteral("cbDevise"));
    m_cbDevise->setToolTip(
        QStringLiteral("Devise du budget : la changer ne convertit pas les montants déjà saisis"));
    // The combo holds currency labels only: loading maps the stored code to a label and OK maps
    // the current label back to a code, both through dmDevises.
    for (const Devise& d : m_dossier.dmDevises().ListeDevises())
        m_cbDevise->addItem(d.libelleDevise);
    formulaire->addRow(QStringLiteral("Libellé du budget:"), m_eLibelle);
    formulaire->addRow(QStringLiteral("Budget de l'année:"), m_eAnnee);
    formulaire->addRow(QStringLiteral("Devise:"), m_cbDevise);
    ajouteOnglet(description, QStringLiteral("Description"));
    m_eCommentaire = ajouteOngletNotes("eCommentaire");
    disposition->addWidget(pages);
    disposition->addWidget(creeBoutons([this] { valide(); }));

    // With no budget under that code the fields keep their defaults: an empty label, the spin box
    // minimum as year, the first currency and empty notes.
    if (const std::optional<Budget> budget = m_dossier.dmBudgets().RechercheBudget(codeBudget)) {
        m_eLibelle->setText(budget->libelleBudget);
        m_eAnnee->setValue(budget->annee);
        // findText gives -1 for a label missing from the list, which leaves no current item, so
        // currentText is empty at OK.
        m_cbDevise->setCurrentIndex(
            m_cbDevise->findText(m_dossier.dmDevises().LibelleDeviseParCode(budget->codeDevise)));
        m_eCommentaire->setPlainText(budget->commentaire);
    }
    m_eLibelle->setFocus();
}

QString TfProprietesBudget::pageAide() const {
    return QStringLiteral("BudgetModifier");
}

void TfProprietesBudget::valide() {
    Budget saisie;
    saisie.codeBudget = m_codeBudget;
    saisie.libelleBudget = m_eLibelle->text();
    saisie.annee = m_eAnnee->value();
    saisie.codeDevise = m_dossier.dmDevises().CodeDeviseParLibelle(m_cbDevise->currentText());
    saisie.commentaire = m_eCommentaire->toPlainText();
    // The check runs before any command, so a refused entry never starts one.
    Verdict<ChampBudget> verdict = m_dossier.dmBudgets().ControleProprietesBudget(saisie);
    // The save's lambda writes its own result into the same verdict, and reports the Budgets data
    // as changed only when that save is accepted. When ExecuteCommande returns false the dialog
    // stays open and shows nothing.
    if (verdict.accepte() &&
        !ExecuteCommande({QStringLiteral("Enregistrer le budget"), [&] {
                              SablierActif sablier;
                              verdict = m_dossier.dmBudgets().EnregistreProprietesBudget(saisie);
                              return verdict.accepte() ? Donnees(Donnee::Budgets) : Donnees();
                          }}))
        return;
    // Reached with the check's refusal or with the save's. The refusal is shown against the year
    // box when its field is Annee, and against the label box for any other field.
    if (!verdict.accepte()) {
        montreRefus(*verdict.refus,
                    verdict.champ == ChampBudget::Annee ? static_cast<QWidget*>(m_eAnnee) : m_eLibelle);
        return;
    }
    // Only an accepted check followed by an accepted save closes the dialog.
    accept();
}
