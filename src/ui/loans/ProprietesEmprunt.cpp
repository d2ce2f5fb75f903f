/*
 * Builds and runs the loan dialog: a description page, a lender page and a notes page. charge
 * fills the fields from the loan read by its code or from defaults, and saisie reads them back
 * into an Emprunt. Calculer hands the four main figures to CalculeValeurManquante and writes the
 * results back. OK has the loan checked by ControleEmprunt, saved by EnregistreEmprunt inside
 * ExecuteCommande, and on success offers the repayment schedule before accept. A refusal from any
 * of these steps shows its message and focuses the field that champFautif picks for it.
 */
#include "loans/ProprietesEmprunt.h"

#include "app/Global.h"
#include "app/Horloge.h"
#include "base/Calculatrice.h"
#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/Logos.h"
#include "base/MsgDlg.h"
#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "lists/ChampsSaisie.h"
#include "lists/LibDevises.h"
#include "lists/LibTiers.h"
#include "lists/ListeTiers.h"
#include "schedule/SaisieOperationPlanifiee.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

// This is entry 0 of the lender list: choosing it opens the payee list, and saisie stores it as an
// empty lender.
const QString kCreer = QStringLiteral("<Créer...>");
const QSize kTailleLogo(120, 60);

// The helper returns the same pointer, so creating, naming and assigning a widget fit in one
// expression; the tooltip is set only when one is given.
template <typename T> T* nomme(T* w, const char* nom, const QString& conseil = QString()) {
    w->setObjectName(QLatin1String(nom));
    if (!conseil.isEmpty())
        w->setToolTip(conseil);
    return w;
}

// The rate field shows 0 as "0,00": an interest-free loan is not an empty rate.
void afficheTaux(TChampNombre* champ, double taux) {
    champ->setValeur(taux);
    // The text is written after setValeur so that, for a zero rate only, it replaces what
    // setValeur showed; any other rate keeps setValeur's own text.
    if (taux == 0.0)
        champ->setText(QStringLiteral("0") + SEPARATEUR_DECIMAL + QStringLiteral("00"));
}

} // namespace

TfProprietesEmprunt::TfProprietesEmprunt(TdmDossier& dossier, ModeEmprunt mode, int codeEmprunt,
                                         QWidget* parent)
    : TfDialogueProprietes(parent), m_dossier(dossier), m_mode(mode) {
    setObjectName(QStringLiteral("fProprietesEmprunt"));
    setWindowTitle(TitreProprietesEmprunt(mode));
    auto* disposition = new QVBoxLayout(this);
    QTabWidget* pages = creeOnglets("pcEmprunt");
    ajouteOnglet(creeDescription(), QStringLiteral("Description"));
    ajouteOnglet(creeDomiciliation(), QStringLiteral("Domiciliation"));
    m_eCommentaire = ajouteOngletNotes("eCommentaire");
    m_eCommentaire->setToolTip(QStringLiteral("Notes sur cet emprunt"));
    disposition->addWidget(pages);

    // OK runs valide, which calls accept only once the loan is saved, so a refused entry leaves
    // the dialog open.
    QDialogButtonBox* boutons = creeBoutons([this] { valide(); });
    // With HelpRole the button box neither accepts nor rejects the dialog when this button is
    // clicked.
    QPushButton* calculatrice =
        boutons->addButton(QStringLiteral("Calculatrice"), QDialogButtonBox::HelpRole);
    calculatrice->setObjectName(QStringLiteral("bCalculatrice"));
    calculatrice->setToolTip(QStringLiteral("Afficher la calculatrice"));
    connect(calculatrice, &QPushButton::clicked, this, [] { LanceCalculatrice(); });
    disposition->addWidget(boutons);

    // charge runs after both page builders because it fills widgets they create; calling it
    // earlier would dereference null field pointers.
    charge(codeEmprunt);
    pages->setCurrentIndex(0);
    m_eLibelle->setFocus();
}

QWidget* TfProprietesEmprunt::creeDescription() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDescription"));
    auto* disposition = new QVBoxLayout(page);

    auto* identite = new QGridLayout;
    m_eLibelle = nomme(new QLineEdit, "eLibelleEmprunt",
                       QStringLiteral("Libellé court et unique qui désigne cet emprunt dans les listes"));
    m_eLibelle->setMaxLength(kLongueurLibelleEmprunt);
    m_eMotif = nomme(new QLineEdit, "eMotifEmprunt", QStringLiteral("Objet financé par cet emprunt"));
    m_eMotif->setMaxLength(kLongueurMotifEmprunt);
    m_cbDevise =
        nomme(new QComboBox, "cbDevise", QStringLiteral("Devise dans laquelle l'emprunt est libellé"));
    identite->addWidget(LibelleChamp(QStringLiteral("Libellé:"), m_eLibelle), 0, 0);
    identite->addWidget(m_eLibelle, 0, 1);
    identite->addWidget(LibelleChamp(QStringLiteral("Motif:"), m_eMotif), 1, 0);
    identite->addWidget(m_eMotif, 1, 1);
    identite->addWidget(LibelleChamp(QStringLiteral("Devise:"), m_cbDevise), 2, 0);
    identite->addWidget(m_cbDevise, 2, 1);
    disposition->addLayout(identite);

    auto* caracteristiques =
        nomme(new QGroupBox(QStringLiteral("Caractéristiques de l'emprunt")), "gbCaracteristiques");
    auto* grille = new QGridLayout(caracteristiques);
    m_eMontantEmprunte =
        nomme(new TChampNombre(2), "cxceMontantEmprunte", QStringLiteral("Capital emprunté"));
    m_eTaux = nomme(new TChampNombre(2), "cxceTauxNominalAnnuel",
                    QStringLiteral("Taux nominal annuel en pourcentage, 0 pour un prêt sans intérêts"));
    m_eNombreEcheances = nomme(new TChampNombre(0), "cxceNombreEcheances",
                               QStringLiteral("Nombre d'échéances mensuelles de remboursement"));
    m_eMontantEcheance = nomme(new TChampNombre(2), "cxceMontantEcheance",
                               QStringLiteral("Montant de chaque échéance mensuelle, hors assurance"));
    m_ePremiereEcheance = nomme(new TChampDate, "dePremiereEcheance",
                                QStringLiteral("Date de la première échéance de remboursement"));
    m_bCalculer = nomme(new QPushButton(QStringLiteral("Calculer la valeur manquante")), "bCalculer",
                        QStringLiteral("Laissez vide l'une des quatre zones ci-dessus : elle est calculée "
                                       "en fonction des trois autres"));
    grille->addWidget(LibelleChamp(QStringLiteral("Montant emprunté:"), m_eMontantEmprunte), 0, 0);
    grille->addWidget(m_eMontantEmprunte, 0, 1);
    grille->addWidget(LibelleChamp(QStringLiteral("Taux nominal annuel:"), m_eTaux), 1, 0);
    grille->addWidget(m_eTaux, 1, 1);
    grille->addWidget(new QLabel(QStringLiteral("%")), 1, 2);
    grille->addWidget(LibelleChamp(QStringLiteral("Nombre d'échéances:"), m_eNombreEcheances), 2, 0);
    grille->addWidget(m_eNombreEcheances, 2, 1);
    grille->addWidget(LibelleChamp(QStringLiteral("Montant de l'échéance:"), m_eMontantEcheance), 3, 0);
    grille->addWidget(m_eMontantEcheance, 3, 1);
    grille->addWidget(new QLabel(QStringLiteral("(hors assurance)")), 3, 2);
    grille->addWidget(m_bCalculer, 4, 1, 1, 2);
    grille->addWidget(LibelleChamp(QStringLiteral("Première échéance:"), m_ePremiereEcheance), 5, 0);
    grille->addWidget(m_ePremiereEcheance, 5, 1);
    grille->setColumnStretch(3, 1);
    disposition->addWidget(caracteristiques);
    connect(m_bCalculer, &QPushButton::clicked, this, [this] { calcule(); });
    // A first-instalment date left empty or invalid is reset to today when the field is left, so
    // saisie normally gets a valid date.
    connect(m_ePremiereEcheance, &TChampDate::quitte, this, [this] {
        if (!m_ePremiereEcheance->date().isValid())
            m_ePremiereEcheance->setDate(m_dossier.horloge().aujourdhui());
    });

    auto* couts = nomme(new QGroupBox(QStringLiteral("Assurance et frais")), "gbAssurance");
    auto* grilleCouts = new QGridLayout(couts);
    m_cbTypeAssurance =
        nomme(new QComboBox, "cbTypeAssurance", QStringLiteral("Mode de calcul de l'assurance de l'emprunt"));
    // The combo index is used as the insurance type itself: montreAssurance, charge and saisie
    // compare currentIndex with the ASSURANCE_ constants, so the label order must follow their
    // values.
    m_cbTypeAssurance->addItems(LibellesTypesAssurance());
    m_eMontantAssurance =
        nomme(new TChampNombre(2), "cxceMontantAssurance",
              QStringLiteral("Montant mensuel fixe, ou taux annuel d'assurance selon le type choisi"));
    m_lPourcentAnnuel = nomme(new QLabel(QStringLiteral("% annuel")), "lPourcentAnnuel");
    m_eFrais =
        nomme(new TChampNombre(2), "cxceMontantFrais", QStringLiteral("Frais de dossier de l'emprunt"));
    grilleCouts->addWidget(LibelleChamp(QStringLiteral("Assurance:"), m_cbTypeAssurance), 0, 0);
    grilleCouts->addWidget(m_cbTypeAssurance, 0, 1);
    grilleCouts->addWidget(m_eMontantAssurance, 0, 2);
    grilleCouts->addWidget(m_lPourcentAnnuel, 0, 3);
    grilleCouts->addWidget(LibelleChamp(QStringLiteral("Frais de dossier:"), m_eFrais), 1, 0);
    grilleCouts->addWidget(m_eFrais, 1, 1);
    grilleCouts->setColumnStretch(4, 1);
    disposition->addWidget(couts);
    // The amount field and the "% annuel" label are shown or hidden again each time the insurance
    // type changes.
    connect(m_cbTypeAssurance, &QComboBox::currentIndexChanged, this, [this] { montreAssurance(); });
    disposition->addStretch(1);
    return page;
}

QWidget* TfProprietesEmprunt::creeDomiciliation() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDomiciliation"));
    auto* grille = new QGridLayout(page);
    m_cbPreteur = nomme(new QComboBox, "cbOrganismePreteur",
                        QStringLiteral("Organisme qui vous a prêté l'argent, choisi parmi vos tiers"));
    // The lender box is editable but never adds typed names to its list; saisie stores whatever
    // text it shows, so a lender that is not a payee can be typed in.
    m_cbPreteur->setEditable(true);
    m_cbPreteur->setInsertPolicy(QComboBox::NoInsert);
    m_cbPreteur->setMinimumWidth(240);
    m_cbLogo = nomme(new QComboBox, "cbLogo", QStringLiteral("Logo de l'organisme prêteur"));
    m_iLogo = nomme(new QLabel, "iLogo");
    m_iLogo->setFixedSize(kTailleLogo);
    m_iLogo->setAlignment(Qt::AlignCenter);
    grille->addWidget(LibelleChamp(QStringLiteral("Organisme prêteur:"), m_cbPreteur), 0, 0);
    grille->addWidget(m_cbPreteur, 0, 1);
    grille->addWidget(LibelleChamp(QStringLiteral("Logo:"), m_cbLogo), 1, 0);
    grille->addWidget(m_cbLogo, 1, 1);
    grille->addWidget(m_iLogo, 2, 1, Qt::AlignLeft);
    grille->setRowStretch(3, 1);
    grille->setColumnStretch(2, 1);
    // activated is emitted only by a user's choice, including choosing the same entry again, so
    // "<Créer...>" (index 0) reopens the payee list each time.
    connect(m_cbPreteur, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            choisitPreteur();
    });
    connect(m_cbLogo, &QComboBox::currentIndexChanged, this, [this] { montreLogo(); });
    return page;
}

// Rebuilds the lender list, with "<Créer...>" first and then every payee, and selects `choisi`.
// Signals are blocked so the clearing and the inserts reach no slot. The match ignores case:
// "banque" selects an entry "Banque" at index 3. A name not in the list stays as edit text and is
// saved unchanged. An empty name gives index -1 and an empty box.
void TfProprietesEmprunt::remplitPreteurs(const QString& choisi) {
    const QSignalBlocker bloque(m_cbPreteur);
    m_cbPreteur->clear();
    m_cbPreteur->addItem(kCreer);
    for (const LibelleCode& t : m_dossier.dmTiers().ListeTiers())
        m_cbPreteur->addItem(t.libelle);
    const int index = choisi.isEmpty() ? -1 : m_cbPreteur->findText(choisi, Qt::MatchFixedString);
    if (index > 0)
        m_cbPreteur->setCurrentIndex(index);
    else
        m_cbPreteur->setEditText(choisi);
}

// "<Créer...>": the payee list, then the payee it was left on (or nothing).
void TfProprietesEmprunt::choisitPreteur() {
    // The payee list runs inside a command, and its exit code is captured by reference. The list
    // is rebuilt in both cases, since payees may have been added. A code below 0 clears the lender
    // box; otherwise the chosen payee is selected.
    int code = -1;
    ExecuteCommande({QStringLiteral("Choisir le prêteur"), [&] {
                         TfListeTiers liste(m_dossier.dmTiers(), this);
                         liste.execute();
                         code = liste.CodeSortie();
                         return Donnees();
                     }});
    remplitPreteurs(code >= 0 ? m_dossier.dmTiers().DonneLibelleTiers(code) : QString());
}

void TfProprietesEmprunt::montreLogo() {
    // An empty logo name, or one that ChargeLogo cannot load, gives a null pixmap and hides the
    // logo label.
    const QPixmap logo = ChargeLogo(m_cbLogo->currentText(), kTailleLogo);
    m_iLogo->setPixmap(logo);
    m_iLogo->setVisible(!logo.isNull());
}

// This depends on the constants' order: the amount field shows for every type from
// ASSURANCE_MONTANT_FIXE up. The "% annuel" label shows only for the two percentage types, where
// the amount is read as a yearly rate.
void TfProprietesEmprunt::montreAssurance() {
    const int type = m_cbTypeAssurance->currentIndex();
    m_eMontantAssurance->setVisible(type >= ASSURANCE_MONTANT_FIXE);
    m_lPourcentAnnuel->setVisible(type == ASSURANCE_POURCENTAGE_EMPRUNTE ||
                                  type == ASSURANCE_POURCENTAGE_RESTANT);
}

// The combos are filled first, because the values below are chosen by text. The defaults are the
// file's currency and today's date. In any mode but Nouveau the stored loan replaces them; if
// RechercheEmprunt finds none, the defaults stay. Only Modification keeps the original label,
// which ControleEmprunt and EnregistreEmprunt receive.
void TfProprietesEmprunt::charge(int codeEmprunt) {
    for (const Devise& d : m_dossier.dmDevises().ListeDevises())
        m_cbDevise->addItem(d.libelleDevise);
    m_cbLogo->addItem(QString());
    m_cbLogo->addItems(ListeLogos());

    Emprunt e;
    e.codeDevise = m_dossier.DonneDeviseDossier();
    e.datePremiereEcheance = m_dossier.horloge().aujourdhui();
    if (m_mode != ModeEmprunt::Nouveau) {
        if (const std::optional<Emprunt> lu = m_dossier.dmEmprunts().RechercheEmprunt(codeEmprunt))
            e = *lu;
        if (m_mode == ModeEmprunt::Modification)
            m_libelleInitial = e.libelleEmprunt;
    }
    // Only a modified loan keeps its code. Any other mode starts from 0, and saisie carries this
    // code into the entry that is checked and saved.
    m_emprunt.codeEmprunt = m_mode == ModeEmprunt::Modification ? e.codeEmprunt : 0;

    m_eLibelle->setText(e.libelleEmprunt);
    m_eMotif->setText(e.motifEmprunt);
    m_cbDevise->setCurrentIndex(
        m_cbDevise->findText(m_dossier.dmDevises().LibelleDeviseParCode(e.codeDevise)));
    m_eMontantEmprunte->setValeur(e.montantEmprunte);
    // For a new loan the rate field is left as it is, so it starts empty: saisie reads an empty
    // rate as NaN, which marks it as missing for Calculer.
    if (m_mode != ModeEmprunt::Nouveau)
        afficheTaux(m_eTaux, e.tauxNominalAnnuel);
    m_eNombreEcheances->setValeur(e.nombreEcheances);
    m_eMontantEcheance->setValeur(e.montantEcheance);
    m_ePremiereEcheance->setDate(e.datePremiereEcheance);
    // The clamp keeps a stored type outside the known range from giving an index the combo does
    // not have.
    m_cbTypeAssurance->setCurrentIndex(
        std::clamp(e.typeAssurance, ASSURANCE_SANS, ASSURANCE_POURCENTAGE_RESTANT));
    m_eMontantAssurance->setValeur(e.montantAssurance);
    m_eFrais->setValeur(e.montantFrais);
    remplitPreteurs(e.organismePreteur);
    // A stored name whose file is gone stays chosen, so that saving does not drop it.
    if (m_cbLogo->findText(e.logoOrganismePreteur) < 0)
        m_cbLogo->addItem(e.logoOrganismePreteur);
    // The search comes after the possible add, so the stored name is always found; an empty name
    // selects the empty first entry.
    m_cbLogo->setCurrentIndex(m_cbLogo->findText(e.logoOrganismePreteur));
    m_eCommentaire->setPlainText(e.commentaire);
    // Both are called directly, because setCurrentIndex signals nothing when the index does not
    // change; without these calls the insurance fields and the logo could disagree with the values
    // shown.
    montreAssurance();
    montreLogo();
}

// Reads the fields into an Emprunt without checking them. An empty rate becomes NaN. The count is
// rounded and clamped to 0..1e6, so 119.6 gives 120 and -3 gives 0. The insurance amount is 0 for
// ASSURANCE_SANS whatever the hidden field holds, and "<Créer...>" is stored as no lender.
Emprunt TfProprietesEmprunt::saisie() const {
    Emprunt e;
    e.codeEmprunt = m_emprunt.codeEmprunt;
    e.libelleEmprunt = m_eLibelle->text();
    e.motifEmprunt = m_eMotif->text();
    const QString preteur = m_cbPreteur->currentText();
    e.organismePreteur = preteur == kCreer ? QString() : preteur;
    e.logoOrganismePreteur = m_cbLogo->currentText();
    e.codeDevise = m_dossier.dmDevises().CodeDeviseParLibelle(m_cbDevise->currentText());
    e.montantEmprunte = m_eMontantEmprunte->valeur();
    e.tauxNominalAnnuel =
        m_eTaux->text().trimmed().isEmpty() ? std::numeric_limits<double>::quiet_NaN() : m_eTaux->valeur();
    e.nombreEcheances = int(std::clamp(std::round(m_eNombreEcheances->valeur()), 0.0, 1e6));
    e.montantEcheance = m_eMontantEcheance->valeur();
    e.datePremiereEcheance = m_ePremiereEcheance->date();
    e.typeAssurance = m_cbTypeAssurance->currentIndex();
    e.montantAssurance = e.typeAssurance == ASSURANCE_SANS ? 0.0 : m_eMontantAssurance->valeur();
    e.montantFrais = m_eFrais->valeur();
    e.commentaire = m_eCommentaire->toPlainText();
    return e;
}

QString TfProprietesEmprunt::pageAide() const {
    return QStringLiteral("EmpruntsModifier");
}

// The label field is the fallback for LibelleEmprunt and Aucun, and for any value the switch does
// not list.
QWidget* TfProprietesEmprunt::champFautif(ChampEmprunt champ) const {
    QWidget* cible = m_eLibelle;
    switch (champ) {
    case ChampEmprunt::MontantEmprunte:
        cible = m_eMontantEmprunte;
        break;
    case ChampEmprunt::TauxNominalAnnuel:
        cible = m_eTaux;
        break;
    case ChampEmprunt::NombreEcheances:
        cible = m_eNombreEcheances;
        break;
    case ChampEmprunt::MontantEcheance:
        cible = m_eMontantEcheance;
        break;
    case ChampEmprunt::MontantAssurance:
        cible = m_eMontantAssurance;
        break;
    case ChampEmprunt::DatePremiereEcheance:
        cible = m_ePremiereEcheance;
        break;
    case ChampEmprunt::LibelleEmprunt:
    case ChampEmprunt::Aucun:
        break;
    }
    return cible;
}

// Only the four figures go to CalculeValeurManquante, and the results are read back from
// `composantes`. A refusal shows its message and focuses the field named in it. A result of Aucun
// leaves the fields unchanged. Otherwise all four are rewritten, the rate through afficheTaux so
// that a computed 0 shows as 0,00.
void TfProprietesEmprunt::calcule() {
    const Emprunt e = saisie();
    ComposantesEmprunt composantes;
    composantes.montantEmprunte = e.montantEmprunte;
    composantes.tauxNominalAnnuel = e.tauxNominalAnnuel;
    composantes.nombreEcheances = e.nombreEcheances;
    composantes.montantEcheance = e.montantEcheance;
    const CalculEmprunt calcul = CalculeValeurManquante(composantes, windowTitle());
    if (!calcul.verdict.accepte()) {
        montreRefus(*calcul.verdict.refus, champFautif(calcul.verdict.champ));
        return;
    }
    if (calcul.calcule == ChampEmprunt::Aucun)
        return;
    m_eMontantEmprunte->setValeur(composantes.montantEmprunte);
    afficheTaux(m_eTaux, composantes.tauxNominalAnnuel);
    m_eNombreEcheances->setValeur(composantes.nombreEcheances);
    m_eMontantEcheance->setValeur(composantes.montantEcheance);
}

void TfProprietesEmprunt::valide() {
    Emprunt e = saisie();
    // This check runs before the command, so a refused entry never starts a save.
    Verdict<ChampEmprunt> verdict = m_dossier.dmEmprunts().ControleEmprunt(e, m_mode, m_libelleInitial);
    if (!verdict.accepte()) {
        montreRefus(*verdict.refus, champFautif(verdict.champ));
        return;
    }
    const bool enregistre =
        ExecuteCommande({QStringLiteral("Enregistrer l'emprunt"),
                         [&] {
                             SablierActif sablier;
                             // `verdict` is reassigned inside the command because saving can
                             // refuse the loan even after it passed the check.
                             verdict = m_dossier.dmEmprunts().EnregistreEmprunt(e, m_mode, m_libelleInitial);
                             // The Emprunts data is reported as changed only when the save
                             // succeeded.
                             return verdict.accepte() ? Donnees(Donnee::Emprunts) : Donnees();
                         }})
            .aboutie;
    // If the command did not complete, the dialog stays open with no message from this method.
    if (!enregistre)
        return;
    if (!verdict.accepte()) {
        montreRefus(*verdict.refus, champFautif(verdict.champ));
        return;
    }
    // m_emprunt takes the saved entry, which CodeEmprunt, Libelle and the repayment offer then
    // read.
    m_emprunt = e;
    proposeEcheanceRemboursement();
    accept();
}

void TfProprietesEmprunt::proposeEcheanceRemboursement() {
    // A loan whose instalments are all past has nothing left to schedule.
    if (m_mode == ModeEmprunt::Modification || m_dossier.dmEmprunts().EmpruntRembourse(m_emprunt.codeEmprunt))
        return;
    if (QuestionOuiNon(
            windowTitle(),
            QStringLiteral("Voulez-vous créer l'opération de remboursement de cet emprunt dans "
                           "l'échéancier ?"),
            QStringLiteral("Une opération de remboursement mensuel de cet emprunt sera créé dans "
                           "l'échéancier des paiements. Cette opération planifiée pourra ensuite être "
                           "modifiée dans l'échéancier.")) != QDialogButtonBox::Yes)
        return;
    // Saved in loan mode, the schedule becomes the loan's own (CodeEcheance) in the same transaction.
    const int code =
        TfSaisieOperationPlanifiee::PlanifieRemboursementEmprunt(m_dossier, m_emprunt.codeEmprunt, this);
    // A code of 0 or less means no operation was created, so codeEcheance stays as it was.
    if (code > 0)
        m_emprunt.codeEcheance = code;
}
