/*
 * Builds the currency list window: a grid of currencies sorted by name, with fields for the
 * description and display of the one shown and a read-only group with its rate against the euro.
 * The TfListeSaisie overrides fill the grid, load one currency, save it and delete it. The code
 * field is editable only while a currency is created and is upper-cased as it is typed.
 * afficheTaux refreshes the rate group whenever a row loads, when editing of the symbol ends, and
 * after the rate history dialog TfChangeDevise, opened by modifieTaux, returns.
 */
#include "lists/ListeDevises.h"

#include "app/Dates.h"
#include "app/Horloge.h"
#include "app/OrdreFrancais.h"
#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "lists/ChampsSaisie.h"
#include "lists/ChangeDevise.h"
#include "lists/LibDevises.h"
#include "lists/ModelesListes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Decimals a currency can show.
constexpr int kDecimalesMax = 8;

} // namespace

TfListeDevises::TfListeDevises(TdmDossier& dossier, QWidget* parent)
    : TfListeSaisie(QStringLiteral("DevisesListe"), &TdmDevises::QuestionEnregistrementDevise, parent),
      m_dossier(dossier) {
    setObjectName(QStringLiteral("fListeDevises"));
    setWindowTitle(QStringLiteral("Liste des devises"));

    m_modele = new TModeleDevises(this);
    m_grille = new QTableView(this);
    m_grille->setObjectName(QStringLiteral("cxgDevises"));
    m_grille->setModel(m_modele);
    m_grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    CompacteGrille(m_grille);
    // Every column fits its contents except column 1, which takes the remaining width.
    m_grille->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grille->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grille->setMinimumSize(300, 340);

    m_champs = new QWidget(this);
    auto* gbDescription = new QGroupBox(QStringLiteral("Description"), m_champs);
    gbDescription->setObjectName(QStringLiteral("gbDescription"));
    m_eCode = new QLineEdit(gbDescription);
    m_eCode->setObjectName(QStringLiteral("eCodeDevise"));
    m_eCode->setMaxLength(kLongueurCodeDevise);
    m_eCode->setMaximumWidth(60);
    m_eLibelle = new QLineEdit(gbDescription);
    m_eLibelle->setObjectName(QStringLiteral("eLibelleDevise"));
    m_eLibelle->setMaxLength(kLongueurLibelleDevise);
    m_eLibelle->setMinimumWidth(220);
    m_cbZoneEuro = new QCheckBox(QStringLiteral("Devise faisant partie de la zone \"Euro\""), gbDescription);
    m_cbZoneEuro->setObjectName(QStringLiteral("cbZoneEuro"));
    auto* formDescription = new QFormLayout(gbDescription);
    formDescription->addRow(LibelleChamp(QStringLiteral("Code ISO:"), m_eCode, {.parent = gbDescription}),
                            m_eCode);
    formDescription->addRow(LibelleChamp(QStringLiteral("Libellé:"), m_eLibelle, {.parent = gbDescription}),
                            m_eLibelle);
    formDescription->addRow(m_cbZoneEuro);

    auto* gbAffichage = new QGroupBox(QStringLiteral("Affichage"), m_champs);
    gbAffichage->setObjectName(QStringLiteral("gbAffichage"));
    m_eSymbole = new QLineEdit(gbAffichage);
    m_eSymbole->setObjectName(QStringLiteral("eSymboleDevise"));
    m_eSymbole->setMaxLength(kLongueurSymboleDevise);
    m_eSymbole->setMaximumWidth(60);
    m_eNombreDecimales = new QSpinBox(gbAffichage);
    m_eNombreDecimales->setObjectName(QStringLiteral("eNombreDecimales"));
    m_eNombreDecimales->setRange(0, kDecimalesMax);
    m_eNombreDecimales->setMaximumWidth(60);
    auto* formAffichage = new QFormLayout(gbAffichage);
    formAffichage->addRow(
        LibelleChamp(QStringLiteral("Symbole pour affichage:"), m_eSymbole, {.parent = gbAffichage}),
        m_eSymbole);
    formAffichage->addRow(
        LibelleChamp(QStringLiteral("Nombre de décimales:"), m_eNombreDecimales, {.parent = gbAffichage}),
        m_eNombreDecimales);

    m_gbTaux = new QGroupBox(QStringLiteral("Taux de change"), m_champs);
    m_gbTaux->setObjectName(QStringLiteral("gbTauxChange"));
    m_eDateTaux = new QLineEdit(m_gbTaux);
    m_eDateTaux->setObjectName(QStringLiteral("eDateTaux"));
    m_eTauxDeviseEnPivot = new TChampNombre(DECIMALES_DEVISE_EN_PIVOT, m_gbTaux);
    m_eTauxDeviseEnPivot->setObjectName(QStringLiteral("eTauxDeviseEnPivot"));
    m_eTauxPivotEnDevise = new TChampNombre(DECIMALES_PIVOT_EN_DEVISE, m_gbTaux);
    m_eTauxPivotEnDevise->setObjectName(QStringLiteral("eTauxPivotEnDevise"));
    // The rate fields are read-only and out of the tab order; their values change only through the
    // rate history dialog.
    for (QLineEdit* e : {static_cast<QLineEdit*>(m_eDateTaux), static_cast<QLineEdit*>(m_eTauxDeviseEnPivot),
                         static_cast<QLineEdit*>(m_eTauxPivotEnDevise)}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(120);
    }
    // Captions start empty; afficheTaux writes them from the symbols.
    m_lTauxDeviseEnPivot = LibelleChamp(QString(), m_eTauxDeviseEnPivot, {.parent = m_gbTaux});
    m_lTauxDeviseEnPivot->setObjectName(QStringLiteral("lTauxDeviseEnPivot"));
    m_lTauxPivotEnDevise = LibelleChamp(QString(), m_eTauxPivotEnDevise, {.parent = m_gbTaux});
    m_lTauxPivotEnDevise->setObjectName(QStringLiteral("lTauxPivotEnDevise"));
    auto* bModifierTaux = new QPushButton(QStringLiteral("&Modifier le taux de change..."), m_gbTaux);
    bModifierTaux->setObjectName(QStringLiteral("bModifierTaux"));
    bModifierTaux->setAutoDefault(false);
    auto* formTaux = new QFormLayout(m_gbTaux);
    formTaux->addRow(
        LibelleChamp(QStringLiteral("Taux applicable à partir du:"), m_eDateTaux, {.parent = m_gbTaux}),
        m_eDateTaux);
    formTaux->addRow(m_lTauxDeviseEnPivot, m_eTauxDeviseEnPivot);
    formTaux->addRow(m_lTauxPivotEnDevise, m_eTauxPivotEnDevise);
    formTaux->addRow(bModifierTaux);

    auto* colonne = new QVBoxLayout(m_champs);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(gbDescription);
    colonne->addWidget(gbAffichage);
    colonne->addWidget(m_gbTaux);
    colonne->addStretch(1);

    auto* haut = new QHBoxLayout;
    haut->addWidget(m_grille, 1);
    haut->addWidget(m_champs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(haut, 1);
    layout->addWidget(creeBoutons(QStringLiteral("Ajouter"), QStringLiteral("Supprimer")));

    for (QLineEdit* e : {m_eCode, m_eLibelle, m_eSymbole})
        connect(e, &QLineEdit::textEdited, this, &TfListeDevises::commenceModification);
    connect(m_cbZoneEuro, &QCheckBox::clicked, this, &TfListeDevises::commenceModification);
    connect(m_eNombreDecimales, &QSpinBox::valueChanged, this, &TfListeDevises::commenceModification);
    // Runs after the modification slot connected above, since Qt calls slots in connection order.
    // setText does not emit textEdited, so this does not loop, but it moves the cursor to the end;
    // restoring the saved position lets the user keep typing in the middle. Typing "usd" shows
    // "USD".
    connect(m_eCode, &QLineEdit::textEdited, this, [this](const QString& texte) {
        const int curseur = m_eCode->cursorPosition();
        m_eCode->setText(texte.toUpper());
        m_eCode->setCursorPosition(curseur);
    });
    // The captions follow the symbol once it is typed.
    connect(m_eSymbole, &QLineEdit::editingFinished, this, [this] {
        ExecuteCommande({QStringLiteral("Afficher les taux"), [this] {
                             afficheTaux();
                             return Donnees();
                         }});
    });
    connect(bModifierTaux, &QPushButton::clicked, this, [this] {
        ExecuteCommande({QStringLiteral("Modifier le taux"), [this] {
                             modifieTaux();
                             return Donnees(Donnee::Listes);
                         }});
    });

    installeListe(m_grille, true);
    rechargeListe(QVariant());
    m_grille->setFocus();
}

// Sorted with LibelleAvant on the names before the list is moved into the model.
void TfListeDevises::remplitListe() {
    QList<Devise> devises = m_dossier.dmDevises().ListeDevises();
    std::sort(devises.begin(), devises.end(), [](const Devise& a, const Devise& b) {
        return LibelleAvant(a.libelleDevise, b.libelleDevise);
    });
    m_modele->remplit(std::move(devises));
}

// A read-only code gets the window background colour and NoFocus, so Tab skips it; an editable one
// gets the normal base colour and StrongFocus.
void TfListeDevises::codeModifiable(bool modifiable) {
    m_eCode->setReadOnly(!modifiable);
    // Read-only, the code is skipped by the Tab key and drawn in the dialog's colour.
    m_eCode->setFocusPolicy(modifiable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = m_eCode->palette();
    palette.setColor(QPalette::Base, modifiable ? QWidget::palette().color(QPalette::Base)
                                                : QWidget::palette().color(QPalette::Window));
    m_eCode->setPalette(palette);
}

// In creation, or for an invalid or unknown key, a default-constructed Devise fills the fields.
// m_libelleInitial keeps the loaded name for EnregistreDevise. afficheTaux comes last so the
// captions use the symbol just loaded.
void TfListeDevises::chargeLigne(const QVariant& cle) {
    const bool creation = etat() == EtatLigne::Creation;
    const Devise d = cle.isValid() && !creation
                         ? m_dossier.dmDevises().RechercheDevise(cle.toString()).value_or(Devise{})
                         : Devise{};
    m_libelleInitial = d.libelleDevise;
    m_eCode->setText(d.codeDevise);
    m_eLibelle->setText(d.libelleDevise);
    m_cbZoneEuro->setChecked(d.zoneEuro);
    m_eSymbole->setText(d.symboleDevise);
    m_eNombreDecimales->setValue(d.nombreDecimales);
    codeModifiable(creation);
    m_champs->setEnabled(champsActifs(cle));
    afficheTaux();
}

// The group is shown in creation, or when a key is selected that is not the currency
// DonneDeviseEuro returns. With symbol "$" and euro symbol "€", the captions read "1 $ en €" and
// "1 € en $". With an empty code the rate is a default TauxDevise; otherwise it is the rate
// TauxApplicable gives for the dossier clock's date. An invalid rate date leaves the date field
// blank.
void TfListeDevises::afficheTaux() {
    const bool creation = etat() == EtatLigne::Creation;
    // A currency being created has no rate yet.
    const QString code = creation ? QString() : cleCourante().toString();
    const QString euro = TdmDossier::DonneDeviseEuro();
    m_gbTaux->setVisible(creation || (cleCourante().isValid() && code != euro));
    TdmDevises& devises = m_dossier.dmDevises();
    const QString symboleEuro = devises.RechercheDevise(euro).value_or(Devise{}).symboleDevise;
    const QString symbole = m_eSymbole->text();
    m_lTauxDeviseEnPivot->setText(QStringLiteral("1 %1 en %2").arg(symbole, symboleEuro));
    m_lTauxPivotEnDevise->setText(QStringLiteral("1 %1 en %2").arg(symboleEuro, symbole));
    const TauxDevise taux =
        code.isEmpty() ? TauxDevise{} : devises.TauxApplicable(code, m_dossier.horloge().aujourdhui());
    m_eDateTaux->setText(taux.date.isValid() ? taux.date.toString(FORMAT_DATE) : QString());
    m_eTauxDeviseEnPivot->setValeur(taux.deviseEnPivot);
    m_eTauxPivotEnDevise->setValeur(taux.pivotEnDevise);
}

// An existing currency is saved under its key, not the code field, so its code cannot change. On
// refusal, the focus goes to the code or the name field as the verdict says, and an empty QVariant
// is returned. On success, the key returned is the typed code trimmed and upper-cased: " usd "
// gives "USD".
QVariant TfListeDevises::enregistre() {
    const bool nouvelle = etat() == EtatLigne::Creation;
    Devise d;
    d.codeDevise = nouvelle ? m_eCode->text() : cleCourante().toString();
    d.libelleDevise = m_eLibelle->text();
    d.zoneEuro = m_cbZoneEuro->isChecked();
    d.symboleDevise = m_eSymbole->text();
    d.nombreDecimales = m_eNombreDecimales->value();
    const Verdict<ChampDevise> verdict =
        m_dossier.dmDevises().EnregistreDevise(d, m_libelleInitial, nouvelle);
    if (!verdict.accepte()) {
        MessageErreur(*verdict.refus);
        (verdict.champ == ChampDevise::CodeDevise ? m_eCode : m_eLibelle)->setFocus();
        return {};
    }
    return d.codeDevise.trimmed().toUpper();
}

// ControleSuppressionDevise runs first, so a refused currency shows its message without the
// question. Only a Yes answer reaches SupprimeDevise, whose result is returned.
bool TfListeDevises::supprimeLigne(const QVariant& cle) {
    TdmDevises& devises = m_dossier.dmDevises();
    const Verdict<ChampDevise> controle = devises.ControleSuppressionDevise(cle.toString());
    if (!controle.accepte()) {
        MessageErreur(*controle.refus);
        return false;
    }
    if (QuestionOuiNon(TdmDevises::QuestionSuppressionDevise()) != QDialogButtonBox::Yes)
        return false;
    return devises.SupprimeDevise(cle.toString());
}

void TfListeDevises::reprendSaisie() {
    (etat() == EtatLigne::Creation ? m_eCode : m_eLibelle)->setFocus();
}

// Does nothing unless VerifieSaisie returns true and a row is selected. The dialog opens on
// today's rate and lives on the stack until this method ends. Once execute() returns, afficheTaux
// shows the rate that now applies, which the dialog may have changed.
void TfListeDevises::modifieTaux() {
    if (!VerifieSaisie() || !cleCourante().isValid())
        return;
    TfChangeDevise change(m_dossier, cleCourante().toString(), m_dossier.horloge().aujourdhui(), this);
    change.execute();
    afficheTaux();
}
