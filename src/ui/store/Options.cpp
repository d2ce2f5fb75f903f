/*
 * Builds the preferences dialog as five tabs of check boxes, day-count fields and two currency
 * lists, and ties it to the open dossier's in-memory Preferences object. The constructor lays out
 * every widget in display order and ends with charge(), which copies each preference into its
 * widget, fills and selects the currency lists and sets the backup-delay row's enabled state.
 * valide() copies the widgets back into the same Preferences object, then runs one command that
 * stores the two currencies. The dialog is accepted only when that command succeeds, but the
 * preference fields are already written by then. Day fields are read through LitNombreJours.
 */
#include "store/Options.h"

#include "app/OrdreFrancais.h"
#include "base/Aide.h"
#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"
#include "store/LibParametres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Bound used only by the up/down buttons: text typed into the field is not clamped here, and
// LitNombreJours does not clamp either.
constexpr int kJoursMax = 99;

// Appends the named box to the page's vertical layout, so the order of calls in the constructor is
// the order on screen.
QCheckBox* caseACocher(QWidget* parent, QVBoxLayout* layout, const QString& texte, const char* nom) {
    auto* cb = new QCheckBox(texte, parent);
    cb->setObjectName(QLatin1String(nom));
    layout->addWidget(cb);
    return cb;
}

// A field of two digits with its up-down control ("ud" + the field's name without its "e").
QLineEdit* champJours(QWidget* parent, const char* nom, QWidget** upDown) {
    auto* champ = new QLineEdit(parent);
    champ->setObjectName(QLatin1String(nom));
    // The length limit only bounds what can be typed; it does not reject non-digits, which
    // LitNombreJours later turns into the default.
    champ->setMaxLength(kLongueurNombreJours);
    champ->setFixedWidth(34);
    champ->setAlignment(Qt::AlignRight);
    auto* boutons = new QWidget(parent);
    // The name is read from its second character on, so it must not be empty; "eSauvegardeDelai"
    // gives "udSauvegardeDelai".
    boutons->setObjectName(QStringLiteral("ud") + QLatin1String(nom + 1));
    auto* colonne = new QVBoxLayout(boutons);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // Two buttons, up then down, each capturing its own step of +1 or -1.
    for (const int pas : {1, -1}) {
        auto* b = new QToolButton(boutons);
        b->setObjectName(pas > 0 ? QStringLiteral("bPlus") : QStringLiteral("bMoins"));
        b->setArrowType(pas > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        // With auto-repeat, holding a button keeps emitting clicked, so the value keeps stepping
        // until released or clamped.
        b->setAutoRepeat(true);
        // The field is the connection's context, so the handler stops firing once the field is
        // destroyed.
        QObject::connect(b, &QToolButton::clicked, champ, [champ, pas] {
            // Non-numeric text counts as 0 here, so "abc" plus one click up gives 1. The result is
            // clamped to 0..99: "0" down stays 0, "99" up stays 99, and a typed "150" down gives
            // 149, clamped to 99.
            const int valeur = std::clamp(LitNombreJours(champ->text(), 0) + pas, 0, kJoursMax);
            champ->setText(QString::number(valeur));
        });
        colonne->addWidget(b);
    }
    // The caller may pass null when it does not need the button column; the column then has a
    // parent but is placed in no layout.
    if (upDown)
        *upDown = boutons;
    return champ;
}

// One indented row: label, field, buttons, label, then a stretch that keeps them packed on the
// left. The 20-pixel left margin sets the row in under the check box above it.
void ligneJours(QVBoxLayout* layout, QLabel* avant, QLineEdit* champ, QWidget* upDown, QLabel* apres) {
    auto* ligne = new QHBoxLayout;
    ligne->setContentsMargins(20, 0, 0, 0);
    ligne->addWidget(avant);
    ligne->addWidget(champ);
    ligne->addWidget(upDown);
    ligne->addWidget(apres);
    ligne->addStretch(1);
    layout->addLayout(ligne);
}

// findText gives -1 when the name is absent, and index -1 leaves the combo box with no current
// item.
void selectionne(QComboBox* liste, const QString& libelle) {
    liste->setCurrentIndex(liste->findText(libelle));
}

} // namespace

// Leading and trailing spaces are trimmed first, so " 12 " gives 12. Empty text or "12a" gives
// defaut. A sign is accepted, so "-3" gives -3, and no range is checked.
int LitNombreJours(const QString& texte, int defaut) {
    bool ok = false;
    const int valeur = texte.trimmed().toInt(&ok);
    return ok ? valeur : defaut;
}

TfOptions::TfOptions(TdmDossier& dossier, QWidget* parent)
    : TfDialogueProprietes(parent), m_dossier(dossier) {
    setObjectName(QStringLiteral("fOptions"));
    setWindowTitle(QStringLiteral("Préférences"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(creeOnglets("pcOptions"));
    // Creates a page, hands its vertical layout back through disposition and adds the page as a
    // tab. Each call rebinds l and p, so a tab's widgets must all be created before the next call.
    const auto onglet = [this](const QString& titre, const char* nom, QVBoxLayout** disposition) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(nom));
        *disposition = new QVBoxLayout(page);
        ajouteOnglet(page, titre);
        return page;
    };

    QVBoxLayout* l = nullptr;
    QWidget* p = onglet(QStringLiteral("Saisie"), "tsSaisie", &l);
    m_cbSaisieAssistee = caseACocher(p, l, QStringLiteral("Utiliser la saisie assistée"), "cbSaisieAssistee");
    m_cbLibVirAuto = caseACocher(p, l, QStringLiteral("Définir automatiquement le commentaire des virements"),
                                 "cbSaisieLibVirAuto");
    m_cbConfSupprOperation = caseACocher(p, l, QStringLiteral("Confirmer la suppression d'opérations"),
                                         "cbSaisieConfSupprOperation");
    m_cbConfSupprEcheance = caseACocher(p, l, QStringLiteral("Confirmer la suppression d'échéances"),
                                        "cbSaisieConfSupprEcheance");
    m_cbConfDoublonCheque = caseACocher(p, l, QStringLiteral("Vérifier les doublons de numéros de chèque"),
                                        "cbSaisieConfDoublonCheque");
    l->addStretch(1);

    p = onglet(QStringLiteral("Démarrage"), "tsDemarrage", &l);
    m_cbEcheancesRappel = caseACocher(
        p, l, QStringLiteral("Avertir de l'arrivée à l'échéance des opérations planifiées de l'échéancier"),
        "cbEcheancesRappelOuverture");
    // Receives the button column from champJours. It is reused for the tasks row because
    // ligneJours has already placed the first column.
    QWidget* ud = nullptr;
    m_eEcheancesNbJours = champJours(p, "eEcheancesNbJoursAvantRappel", &ud);
    ligneJours(l, Libelle(QStringLiteral("M'avertir de l'arrivée à échéance d'une opération"), {.parent = p}),
               m_eEcheancesNbJours, ud, Libelle(QStringLiteral("jours avant"), {.parent = p}));
    m_cbDiffereesRappel =
        caseACocher(p, l, QStringLiteral("Avertir quand des opérations différées sont arrivées à échéance"),
                    "cbDiffereesRappelOuverture");
    m_cbTachesRappel = caseACocher(p, l, QStringLiteral("Avertir de l'arrivée à l'échéance d'une tâche"),
                                   "cbTachesRappelOuverture");
    m_eTachesNbJours = champJours(p, "eTachesNbJoursAvantRappel", &ud);
    ligneJours(l, Libelle(QStringLiteral("M'avertir de l'arrivée à échéance d'une tâche"), {.parent = p}),
               m_eTachesNbJours, ud, Libelle(QStringLiteral("jours avant"), {.parent = p}));
    l->addStretch(1);

    p = onglet(QStringLiteral("Tableau de bord"), "tsTableauBord", &l);
    m_cbInfoNews = caseACocher(
        p, l, QStringLiteral("Afficher les informations en direct dans le tableau de bord"), "cbTbInfoNews");
    m_cbAnalyseExpress =
        caseACocher(p, l, QStringLiteral("Afficher le graphique de l'analyse express"), "cbTbAnalyseExpress");
    m_cbSituationFinanciere =
        caseACocher(p, l, QStringLiteral("Afficher la situation financière"), "cbTbSituationFinanciere");
    l->addStretch(1);

    p = onglet(QStringLiteral("Devises"), "tsDevises", &l);
    auto* formulaire = new QFormLayout;
    m_cbDeviseDossier = new QComboBox(p);
    m_cbDeviseDossier->setObjectName(QStringLiteral("cbDeviseDossier"));
    m_cbDeviseContrevaleur = new QComboBox(p);
    m_cbDeviseContrevaleur->setObjectName(QStringLiteral("cbDeviseContrevaleur"));
    formulaire->addRow(LibelleChamp(QStringLiteral("&Devise par défaut:"), m_cbDeviseDossier,
                                    {.parent = p, .nom = "lDeviseDossier"}),
                       m_cbDeviseDossier);
    formulaire->addRow(LibelleChamp(QStringLiteral("&Devise de contrevaleur:"), m_cbDeviseContrevaleur,
                                    {.parent = p, .nom = "lDeviseContrevaleur"}),
                       m_cbDeviseContrevaleur);
    l->addLayout(formulaire);
    m_cbAffichageContrevaleur =
        caseACocher(p, l, QStringLiteral("Afficher les montants dans la devise de contrevaleur"),
                    "cbAffichageContrevaleur");
    l->addStretch(1);

    p = onglet(QStringLiteral("Sauvegarde"), "tsSauvegarde", &l);
    m_cbSauvegardeRappel =
        caseACocher(p, l, QStringLiteral("Activer le rappel automatique de sauvegarde (recommandé)"),
                    "cbSauvegardeRappel");
    // The backup row's label, field and buttons are kept as members because activeDelaiSauvegarde
    // enables and disables them together.
    m_eSauvegardeDelai = champJours(p, "eSauvegardeDelai", &m_udSauvegardeDelai);
    m_lSauvegardeDelai = Libelle(QStringLiteral("Me rappeler de faire une sauvegarde tous les"),
                                 {.parent = p, .nom = "lSauvegardeDelai"});
    m_lSauvegardeJours = Libelle(QStringLiteral("jours"), {.parent = p, .nom = "lSauvegardeJours"});
    ligneJours(l, m_lSauvegardeDelai, m_eSauvegardeDelai, m_udSauvegardeDelai, m_lSauvegardeJours);
    l->addStretch(1);
    // clicked fires on user toggles but not on setChecked, so charge() must call
    // activeDelaiSauvegarde itself after loading.
    connect(m_cbSauvegardeRappel, &QCheckBox::clicked, this, &TfOptions::activeDelaiSauvegarde);

    // The callback given to creeBoutons is valide(), which ends the dialog with accept or reject.
    layout->addWidget(creeBoutons([this] { valide(); }));

    // Runs last because it writes into every widget built above.
    charge();
}

void TfOptions::charge() {
    // A const view of the same Preferences object that valide() later writes through a non-const
    // reference.
    const Preferences& pr = m_dossier.dmParametres().preferences;
    m_cbSaisieAssistee->setChecked(pr.saisieAssistee);
    m_cbLibVirAuto->setChecked(pr.saisieLibVirAuto);
    m_cbConfSupprOperation->setChecked(pr.saisieConfSupprOperation);
    m_cbConfSupprEcheance->setChecked(pr.saisieConfSupprEcheance);
    m_cbConfDoublonCheque->setChecked(pr.saisieConfDoublonCheque);
    m_cbEcheancesRappel->setChecked(pr.echeancesRappelOuverture);
    m_eEcheancesNbJours->setText(QString::number(pr.echeancesNbJoursAvantRappel));
    m_cbDiffereesRappel->setChecked(pr.differeesRappelOuverture);
    m_cbTachesRappel->setChecked(pr.tachesRappelOuverture);
    m_eTachesNbJours->setText(QString::number(pr.tachesNbJoursAvantRappel));
    m_cbInfoNews->setChecked(pr.tbInfoNews);
    m_cbAnalyseExpress->setChecked(pr.tbAnalyseExpress);
    m_cbSituationFinanciere->setChecked(pr.tbSituationFinanciere);
    m_cbAffichageContrevaleur->setChecked(pr.affichageContrevaleur);
    m_cbSauvegardeRappel->setChecked(pr.sauvegardeRappel);
    m_eSauvegardeDelai->setText(QString::number(pr.sauvegardeDelai));
    // Matches the backup row's enabled state to the value just loaded, since setChecked above does
    // not emit clicked.
    activeDelaiSauvegarde();

    // Currency names are sorted with each name as its own key, and both lists get the same order.
    QStringList noms;
    for (const Devise& d : m_dossier.dmDevises().ListeDevises())
        noms << d.libelleDevise;
    TrieParLibelle(noms, [](const QString& nom) { return nom; });
    // addItems appends, and charge() is called only from the constructor, so each list holds every
    // currency once.
    m_cbDeviseDossier->addItems(noms);
    m_cbDeviseContrevaleur->addItems(noms);
    // If the dossier's currency code has no matching name in the list, the box shows no selection.
    selectionne(m_cbDeviseDossier,
                m_dossier.dmDevises().LibelleDeviseParCode(m_dossier.DonneDeviseDossier()));
    selectionne(m_cbDeviseContrevaleur,
                m_dossier.dmDevises().LibelleDeviseParCode(m_dossier.DonneDeviseContrevaleur()));
    // Always opens on the first tab, "Saisie", whatever tab was last shown.
    onglets()->setCurrentIndex(0);
}

// Key of the help page opened for this dialog.
QString TfOptions::pageAide() const {
    return QStringLiteral("Preferences");
}

// Only the leading label, the field and its buttons follow the box; the trailing "jours" label
// keeps its state.
void TfOptions::activeDelaiSauvegarde() {
    const bool actif = m_cbSauvegardeRappel->isChecked();
    m_lSauvegardeDelai->setEnabled(actif);
    m_eSauvegardeDelai->setEnabled(actif);
    m_udSauvegardeDelai->setEnabled(actif);
}

// Copies the widgets into the preferences object in place, then stores the currencies through a
// command. The preference fields stay written whether or not that command succeeds.
void TfOptions::valide() {
    Preferences& pr = m_dossier.dmParametres().preferences;
    pr.saisieAssistee = m_cbSaisieAssistee->isChecked();
    pr.saisieLibVirAuto = m_cbLibVirAuto->isChecked();
    pr.saisieConfSupprOperation = m_cbConfSupprOperation->isChecked();
    pr.saisieConfSupprEcheance = m_cbConfSupprEcheance->isChecked();
    pr.saisieConfDoublonCheque = m_cbConfDoublonCheque->isChecked();
    pr.echeancesRappelOuverture = m_cbEcheancesRappel->isChecked();
    pr.differeesRappelOuverture = m_cbDiffereesRappel->isChecked();
    pr.tachesRappelOuverture = m_cbTachesRappel->isChecked();
    pr.tbInfoNews = m_cbInfoNews->isChecked();
    pr.tbAnalyseExpress = m_cbAnalyseExpress->isChecked();
    pr.tbSituationFinanciere = m_cbSituationFinanciere->isChecked();
    pr.affichageContrevaleur = m_cbAffichageContrevaleur->isChecked();
    pr.sauvegardeRappel = m_cbSauvegardeRappel->isChecked();
    // The field is read even when the backup reminder is off and the row disabled, so its value is
    // kept for when it is turned back on.
    pr.sauvegardeDelai = LitNombreJours(m_eSauvegardeDelai->text(), 30);
    pr.echeancesNbJoursAvantRappel = LitNombreJours(m_eEcheancesNbJours->text(), 5);
    pr.tachesNbJoursAvantRappel = LitNombreJours(m_eTachesNbJours->text(), 5);

    // A name that no longer matches one currency leaves the stored code as it was.
    const IssueCommande fixees = ExecuteCommande(
        {QStringLiteral("Fixer les devises du dossier"), [this] {
             // Runs inside the command. An empty code from CodeDeviseParLibelle means the shown
             // name matched no currency.
             TdmDevises& devises = m_dossier.dmDevises();
             const QString devise = devises.CodeDeviseParLibelle(m_cbDeviseDossier->currentText());
             if (!devise.isEmpty())
                 m_dossier.FixeDeviseDossier(devise);
             const QString contrevaleur = devises.CodeDeviseParLibelle(m_cbDeviseContrevaleur->currentText());
             if (!contrevaleur.isEmpty())
                 m_dossier.FixeDeviseContrevaleur(contrevaleur);
             // Tells the command's caller which data this change touched.
             return Donnees(Donnee::Preferences);
         }});
    // The command's outcome decides how the dialog ends: accepted on success, rejected otherwise.
    if (fixees)
        accept();
    else
        reject();
}
