// The dossier commands of the main window: new, open, recent files, close, password, backup,
// maintenance and preferences, over the core's dossier lifecycle.
#include "accounts/CadreGestionnaireComptes.h"
#include "accounts/CadreLivreComptes.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "base/CadrePage.h"
#include "base/Commande.h"
#include "base/MsgDlg.h"
#include "base/Progression.h"
#include "base/Repondeur.h"
#include "base/Sablier.h"
#include "base/TaskDialog.h"
#include "dossier/Sauvegarde.h"
#include "reports/Graphique.h"
#include "shell/Main4.h"
#include "store/ChgPasse.h"
#include "store/LibParametres.h"
#include "store/MotPasse.h"
#include "store/Options.h"
#include "store/Registr.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolBar>

namespace {

// Used by the new-file and backup dialogs. The open dialog spells its own filter.
const QString kFiltre = QStringLiteral("Fichier Trevalis (*.tvd)");
const QString kTexteSauvegarde = QStringLiteral("Il est fortement recommandé d'effectuer des copies de "
                                                "sauvegardes régulières de votre fichier de données sur "
                                                "un autre disque dur ou sur une clé USB de façon à ne pas "
                                                "perdre vos données en cas de problème sur votre "
                                                "ordinateur.");
const QString kDetailsSauvegarde =
    QStringLiteral("Une sauvegarde consiste simplement à copier votre fichier de données sous un autre nom "
                   "et de préférence sur un "
                   "autre disque que votre disque de travail actuel. En cas de nécessité, il vous suffira "
                   "d'ouvrir cette copie de "
                   "sauvegarde comme un fichier Trevalis normal pour récupérer vos données. ");

// canonicalFilePath is empty for a file that does not exist, so a path not yet created never
// matches, even another empty one. For existing files, links and relative segments are resolved,
// so two spellings of one file compare equal.
bool memeFichier(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Returns at once if the pages already exist, which lets it be called again safely. Pages are
// created in OrdreCreationPages order, and each change signal reloads the other pages, excluding
// the one that sent it.
void TfMain4::creePages() {
    if (page(IndexPage::TableauBord).cadre)
        return;
    for (const IndexPage i : OrdreCreationPages()) {
        Page& p = page(i);
        p.cadre = p.description->cree(m_dossier, m_pCadre, &m_registre);
        m_pCadre->addWidget(p.cadre);
        connect(p.cadre, &TCadrePage::donneesModifiees, this,
                [this, auteur = p.cadre](Donnees quoi) { RafraichitPages(quoi, auteur); });
        connect(p.cadre, &TCadrePage::demandeAffichage, this, [this, i] { montrePage(i); });
    }
    // The second loop runs only after every page exists, because it needs the ledger page and
    // connects it too. It uses each `cadre` without a check, so OrdreCreationPages must cover
    // every page. The LivreComptes description must create a TfrmLivreComptes for the static_cast
    // to hold.
    auto* livre = static_cast<TfrmLivreComptes*>(page(IndexPage::LivreComptes).cadre);
    for (const Page& p : std::as_const(m_pages))
        connect(p.cadre, &TCadrePage::demandeLivreComptes, this, [this, livre](int codeCompte) {
            livre->AfficheCompte(codeCompte);
            montrePage(IndexPage::LivreComptes);
        });
}

// Runs each page's opening reminder in OrdreRappelsOuverture order, each as its own command
// through ExecuteCommande.
void TfMain4::rappelsOuverture() {
    for (const IndexPage i : OrdreRappelsOuverture())
        ExecuteCommande({QStringLiteral("Rappel à l'ouverture"), [&] {
                             page(i).cadre->RappelOuverture();
                             return Donnees();
                         }});
}

// Every page saves its layout before any page is deleted. Deleting a page removes it from the
// stacked widget. Resetting the current index makes pageVisible return null and makes pageVoisine
// do nothing.
void TfMain4::detruitPages() {
    for (const Page& p : std::as_const(m_pages))
        if (p.cadre)
            p.cadre->SauveDispositions();
    for (const IndexPage i : OrdreCreationPages()) {
        delete page(i).cadre;
        page(i).cadre = nullptr;
    }
    m_pageCourante = -1;
}

// A page reloads when the data it shows overlaps `quoi`, tested bitwise. The page that wrote is
// skipped, and the default ToutesDonnees reloads every page.
void TfMain4::RafraichitPages(Donnees quoi, const TCadrePage* auteur) {
    for (const Page& p : std::as_const(m_pages))
        if (p.cadre && p.cadre != auteur && (p.cadre->DonneesMontrees() & quoi))
            p.cadre->Recharge();
    // The chart windows left open, each a child of the report dialog that drew it.
    for (TfGraphique* graphique : findChildren<TfGraphique*>())
        graphique->Recharge(quoi);
}

// The page, tools and results menus are hidden rather than disabled. File and help stay visible,
// and among their commands only those tied to the dossier change state.
void TfMain4::ActiveCommandesDossier(bool actif) {
    for (QAction* a : std::as_const(m_actionsDossier))
        ActiveCommande(a, actif);
    for (QMenu* m : {m_menuPage, m_menuOutils, m_menuResultats})
        m->menuAction()->setVisible(actif);
    m_tbxtNavigateur->setVisible(actif);
    m_pCadre->setVisible(actif);
    for (const char* bouton : {"bPagePrecedente", "bPageSuivante"})
        m_pHaut->findChild<QWidget*>(QLatin1String(bouton))->setVisible(actif);
    if (!actif) {
        m_lTitre->clear();
        m_lTitre2->clear();
        if (QAction* coche = m_groupePages->checkedAction())
            coche->setChecked(false);
    }
}

// After a command: when the core was left without a dossier (a failure while opening or
// re-encrypting), the window goes back to its no-dossier state.
void TfMain4::synchroniseEtat() {
    // Nothing to do while a dossier is open, or when the pages are already gone, meaning the
    // window is already in its no-dossier state.
    if (m_dossier.estOuvert() || !page(IndexPage::TableauBord).cadre)
        return;
    detruitPages();
    m_panneauChemin->clear();
    annonce(QString());
    actualiseTitre();
    ActiveCommandesDossier(false);
}

bool TfMain4::OuvreFichier(const QString& chemin, bool sansMotPasse) {
    // Closes any open dossier first, with the backup reminder.
    if (m_dossier.estOuvert())
        FermeFichier(true);
    const auto annonceur = [this](const QString& texte) { annonce(texte); };
    // Clears the status announcement on every way out of this method, including an exception.
    const auto effaceAnnonce = qScopeGuard([this] { annonce(QString()); });
    // Shown only when a migration asked for the converted amounts to be refreshed.
    TProgression progression(this, QStringLiteral("Actualiser les opérations"),
                             QStringLiteral("Actualisation des opérations en cours. Veuillez patienter..."),
                             "pdActualisation");
    const auto progresse = [&progression](int faites, int total) { return progression(faites, total); };
    ResultatOuverture resultat;
    {
        // The hourglass is scoped to this block so it is gone before the password dialog appears.
        SablierActif sablier;
        resultat = m_dossier.OuvreFichier(chemin, std::nullopt, annonceur, progresse);
    }
    // With `sansMotPasse`, a protected file is not asked for. `resultat` then stays MotPasseRequis
    // and is handled by the not-opened branch below.
    if (resultat.etat == EtatOuverture::MotPasseRequis && !sansMotPasse) {
        std::optional<ResultatOuverture> obtenu;
        std::optional<DbError> erreur;
        TfMotPasse dialogue(
            [&](const QString& motPasse) {
                try {
                    SablierActif sablier;
                    ResultatOuverture essai = m_dossier.OuvreFichier(chemin, motPasse, annonceur, progresse);
                    // Returning false reports a wrong password to the dialog. Returning true ends
                    // the attempt, whether it opened the file, failed otherwise or threw.
                    if (essai.etat == EtatOuverture::MotPasseIncorrect)
                        return false;
                    obtenu = essai;
                } catch (const DbError& e) {
                    // The DbError is kept rather than thrown through the dialog's event loop, and
                    // is rethrown once the dialog has closed.
                    erreur = e;
                }
                return true;
            },
            this);
        if (dialogue.execute() != QDialog::Accepted)
            return false;
        if (erreur)
            throw *erreur;
        // `obtenu` is set whenever the callback returned true without an exception, which is the
        // only way the dialog is accepted with no `erreur`.
        resultat = *obtenu;
    }
    if (resultat.etat != EtatOuverture::Ouvert) {
        // A refusal with an empty title is not shown, for example a password dialog never offered.
        if (!resultat.message.titre.isEmpty())
            MessageErreur(resultat.message);
        return false;
    }

    SablierActif sablier;
    m_panneauChemin->setText(chemin);
    actualiseTitre();
    // creePages must come before montrePage, which does nothing without a page widget.
    creePages();
    montrePage(IndexPage::TableauBord);
    m_recents.Ajoute(chemin);
    construitMenuRecents();
    ActiveCommandesDossier(true);
    // Runs after the toolbars were made visible, since the saved layout is applied on top of them.
    restaureBarres();
    annonce(QString());
    // A silent opening, without password, skips both the reminders and the full reload.
    if (!sansMotPasse) {
        rappelsOuverture();
        RafraichitPages();
    }
    return true;
}

// When no dossier is open, it only tidies the window through synchroniseEtat, in case pages remain
// from a failed command.
void TfMain4::FermeFichier(bool avecRappel) {
    if (!m_dossier.estOuvert()) {
        synchroniseEtat();
        return;
    }
    // The reminder is asked while the dossier is still open, because it reads the dossier's
    // preferences and backup state.
    const QString copie = avecRappel ? RappelSauvegarde() : QString();
    enregistreBarres();
    detruitPages();
    // Declared after the pages are gone, so the window returns to its no-dossier state on exit
    // even if the copy or the close throws.
    const auto etatFerme = qScopeGuard([this] {
        m_panneauChemin->clear();
        actualiseTitre();
        ActiveCommandesDossier(false);
    });
    QString erreurCopie;
    // The copy is made before the close, because copieDossier works on the open dossier. Its error
    // is shown only after the dossier is closed.
    const bool copiee = copie.isEmpty() || copieDossier(copie, &erreurCopie);
    m_dossier.FermeFichier();
    if (!copiee)
        MessageErreur(QStringLiteral("Effectuer une copie de sauvegarde"),
                      QStringLiteral("La copie de sauvegarde n'a pas pu être effectuée"), erreurCopie);
}

// The copy carries the preferences and the new backup stamp; the dossier is stamped only once the
// copy is made, so a failed one leaves the reminder knowing no backup was made.
bool TfMain4::copieDossier(const QString& chemin, QString* erreur) {
    // `erreur` is written without a check, so callers must pass a valid pointer.
    SablierActif sablier;
    // The preferences are saved into the file first so the copy carries them. `m_instantCopie`,
    // set by CopieSauvegarde, gives the backup stamp.
    m_dossier.dmParametres().EnregistreParametres();
    const VerdictDossier copie = m_dossier.SauvegardeVers(chemin, m_instantCopie);
    if (copie.accepte())
        return true;
    *erreur = copie.refus->texte;
    return false;
}

void TfMain4::enregistreBarres() {
    // QMainWindow::saveState is stored as Base64 text under Toolbars/Disposition.
    EcritRegistreTexte(QStringLiteral("Toolbars"), QStringLiteral("Disposition"),
                       QString::fromLatin1(saveState().toBase64()));
}

void TfMain4::restaureBarres() {
    const QString disposition =
        LitRegistreTexte(QStringLiteral("Toolbars"), QStringLiteral("Disposition"), QString());
    // With no saved layout, the current toolbar arrangement is kept.
    if (disposition.isEmpty())
        return;
    restoreState(QByteArray::fromBase64(disposition.toLatin1()));
    // Both toolbars are shown again after the restore. A saved layout may have hidden them, and
    // the menu toolbar has no toggle to bring it back.
    m_tbxtMenu->show();
    m_tbxtNavigateur->show();
}

void TfMain4::commandeNouveau() {
    // The open file is closed before the dialog, so cancelling leaves no dossier open.
    FermeFichier(true);
    DemandeFichier demande;
    demande.enregistrement = true;
    demande.titre = QStringLiteral("Créer un nouveau fichier Trevalis");
    demande.repertoire = DossierParDefaut();
    demande.filtre = kFiltre;
    demande.suffixe = QStringLiteral("tvd");
    const QString chemin = Repondeur::demandeFichier(this, demande);
    if (chemin.isEmpty())
        return;
    VerdictDossier cree;
    {
        SablierActif sablier;
        cree = TdmDossier::CreeFichier(chemin, m_horloge);
    }
    if (!cree.accepte()) {
        MessageErreur(demande.titre, cree.refus->instruction, cree.refus->texte);
        return;
    }
    // A failed opening has already shown its refusal.
    if (!OuvreFichier(chemin))
        return;
    RetientDossierParDefaut(chemin);
    if (QuestionOuiNon(
            QStringLiteral("Ajouter un mot de passe"),
            QStringLiteral("Voulez-vous protéger l'accès à ce fichier par un mot de passe ?"),
            QStringLiteral("Pour des raisons de confidentialité, il vous est recommandé de protéger l'accès "
                           "à vos données par un mot de passe. Souhaitez-vous ajouter immédiatement un mot "
                           "de passe à votre fichier. Vous pourrez ajouter, modifier ou supprimer ce mot de "
                           "passe plus tard."),
            IconeTache::Avertissement,
            QStringLiteral("Ne laissez pas votre mot de passe inscrit sur un document proche de votre "
                           "ordinateur. Il est recommandé de le modifier régulièrement")) ==
        QDialogButtonBox::Yes)
        commandeMotPasse();
    // The password dialog can leave the core without a dossier, so the account prompt is offered
    // only while one is open.
    if (!m_dossier.estOuvert())
        return;
    if (QuestionOuiNon(
            QStringLiteral("Créer votre premier compte"),
            QStringLiteral("Aucun compte n'a été créé dans ce fichier. Souhaitez-vous créer votre premier "
                           "compte maintenant ?"),
            QStringLiteral("Les comptes sont des éléments nécessaires pour l'utilisation du logiciel "
                           "puisqu'ils permettent d'y enregistrer les opérations bancaires.")) ==
        QDialogButtonBox::Yes) {
        montrePage(IndexPage::GestionnaireComptes);
        // The GestionnaireComptes description must create a TfrmGestionnaireComptes for this cast
        // to hold.
        static_cast<TfrmGestionnaireComptes*>(page(IndexPage::GestionnaireComptes).cadre)->NouveauCompte();
    }
}

void TfMain4::commandeOuvrir() {
    DemandeFichier demande;
    demande.titre = QStringLiteral("Ouvrir un fichier Trevalis");
    demande.repertoire = DossierParDefaut();
    demande.filtre = QStringLiteral("Fichiers Trevalis (*.tvd)");
    const QString chemin = Repondeur::demandeFichier(this, demande);
    if (chemin.isEmpty())
        return;
    // Closing only after a path is chosen keeps the current dossier open on cancel. Once it is
    // closed, OuvreFichier finds nothing open and does not run the reminder a second time.
    FermeFichier(true);
    if (OuvreFichier(chemin))
        RetientDossierParDefaut(chemin);
}

void TfMain4::commandeRecent(const QString& chemin) {
    // A vanished file is reported and the current dossier stays open.
    if (!QFileInfo(chemin).isFile()) {
        afficheFichierIntrouvable(chemin);
        return;
    }
    FermeFichier(true);
    OuvreFichier(chemin);
}

void TfMain4::commandeMotPasse() {
    TfChgPasse dialogue(m_dossier, this);
    dialogue.execute();
}

QString TfMain4::RappelSauvegarde() {
    Preferences& preferences = m_dossier.dmParametres().preferences;
    // No reminder when it is switched off or not yet due: the empty result means no copy.
    if (!preferences.sauvegardeRappel)
        return QString();
    const EtatSauvegarde etat = m_dossier.DonneEtatSauvegarde();
    if (!RappelSauvegardeEchu(etat, preferences.sauvegardeDelai, m_horloge.maintenant()))
        return QString();
    TaskDialog dialogue(this);
    dialogue.setObjectName(QStringLiteral("tdRappelSauvegarde"));
    dialogue.setWindowTitle(QStringLiteral("Rappel de copie de sauvegarde"));
    dialogue.setIcone(IconeTache::Question);
    dialogue.setInstruction(InstructionRappelSauvegarde(etat, m_horloge.aujourdhui()));
    dialogue.setTexte(kTexteSauvegarde +
                      QStringLiteral(" Souhaitez-vous effectuer une copie de sauvegarde maintenant ?"));
    dialogue.ajouteChoix(QStringLiteral("Oui, je veux effectuer une copie de sauvegarde maintenant"));
    dialogue.ajouteChoix(QStringLiteral("Non, j'effectuerai cette copie de sauvegarde plus tard"));
    dialogue.setChoix(0);
    dialogue.setVerification(QStringLiteral("Désactiver le rappel de sauvegarde automatique "));
    dialogue.setDetails(kDetailsSauvegarde);
    dialogue.setPied(IconeTache::Avertissement, PiedRappelSauvegarde(etat));
    dialogue.setBoutons(QDialogButtonBox::Ok);
    // Ok must be pressed and the dialog not rejected, for example closed from its title bar.
    const bool valide =
        dialogue.executeTache() == QDialogButtonBox::Ok && dialogue.result() != QDialog::Rejected;
    // The box disables the reminder even when the dialog is cancelled.
    if (dialogue.verificationCochee())
        preferences.sauvegardeRappel = false;
    // Choice 0 is the "yes" option. Only a path is returned here; the caller makes the copy.
    if (valide && dialogue.choixSelectionne() == 0)
        return CopieSauvegarde();
    return QString();
}

QString TfMain4::CopieSauvegarde() {
    // The time is taken before the dialog, so the backup stamp records when the copy was asked
    // for.
    const QDateTime maintenant = m_horloge.maintenant();
    DemandeFichier demande;
    demande.enregistrement = true;
    demande.titre = QStringLiteral("Effectuer une copie de sauvegarde de votre fichier");
    // The proposed name is derived from the dossier's path and the time, and its folder opens
    // first.
    const QString propose = NomCopieSauvegarde(m_dossier.chemin(), maintenant);
    demande.repertoire = QFileInfo(propose).absolutePath();
    demande.nomPropose = propose;
    demande.filtre = kFiltre;
    demande.suffixe = QStringLiteral("tvd");
    const QString chemin = Repondeur::demandeFichier(this, demande);
    if (chemin.isEmpty())
        return QString();
    // Writing the copy over the open dossier would replace the file under its own connection.
    if (memeFichier(chemin, m_dossier.chemin())) {
        MessageErreur(
            QStringLiteral("Effectuer une copie de sauvegarde"),
            QStringLiteral("La copie de sauvegarde ne peut pas remplacer le fichier ouvert"),
            QStringLiteral("Choisissez un autre nom ou un autre emplacement pour la copie de sauvegarde, de "
                           "préférence sur un autre disque ou sur une clé USB."));
        return QString();
    }
    // Set only for an accepted path, so a cancelled or refused choice leaves the previous stamp.
    m_instantCopie = maintenant;
    return chemin;
}

void TfMain4::commandeSauvegarder() {
    Preferences& preferences = m_dossier.dmParametres().preferences;
    const EtatSauvegarde etat = m_dossier.DonneEtatSauvegarde();
    TaskDialog dialogue(this);
    dialogue.setObjectName(QStringLiteral("tdSauvegarde"));
    dialogue.setWindowTitle(QStringLiteral("Effectuer une copie de sauvegarde"));
    dialogue.setIcone(IconeTache::Information);
    dialogue.setInstruction(QStringLiteral("Effectuer une copie de sauvegarde maintenant"));
    dialogue.setTexte(kTexteSauvegarde);
    dialogue.setDetails(kDetailsSauvegarde);
    dialogue.setBoutons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // With the reminder on, the footer shows how many days remain before the next reminder. With
    // it off, the footer warns and offers a box that turns on a 30-day reminder.
    if (preferences.sauvegardeRappel) {
        dialogue.setPied(
            IconeTache::Information,
            QStringLiteral("Le rappel de sauvegarde automatique est activé pour votre fichier de données. "
                           "Le logiciel vous proposera d'effectuer une sauvegarde dans %1 jours.")
                .arg(JoursAvantRappel(etat, preferences.sauvegardeDelai, m_horloge.aujourdhui())));
    } else {
        dialogue.setPied(IconeTache::Avertissement, PiedRappelSauvegarde(etat));
        dialogue.setVerification(
            QStringLiteral("Activer le rappel de sauvegarde automatique tous les 30 jours"));
    }
    const bool ok = dialogue.executeTache() == QDialogButtonBox::Ok;
    // The box takes effect even when the dialog is cancelled.
    if (dialogue.verificationCochee()) {
        preferences.sauvegardeRappel = true;
        preferences.sauvegardeDelai = 30;
    }
    if (!ok)
        return;
    const QString chemin = CopieSauvegarde();
    if (chemin.isEmpty())
        return;
    QString erreur;
    if (!copieDossier(chemin, &erreur))
        MessageErreur(QStringLiteral("Effectuer une copie de sauvegarde"),
                      QStringLiteral("La copie de sauvegarde n'a pas pu être effectuée"), erreur);
}

// The refresh commits slice by slice: Cancel keeps what is done, and the balances are recomputed
// from the amounts as they then are.
void TfMain4::actualiseOperations() {
    // The announcement follows each step the core reports and is cleared on every way out. The
    // progress callback passes back what TProgression returns.
    SablierActif sablier;
    const auto effaceAnnonce = qScopeGuard([this] { annonce(QString()); });
    const QString texte = QStringLiteral("Actualisation des opérations en cours. Veuillez patienter...");
    annonce(texte);
    TProgression progression(this, QStringLiteral("Actualiser les opérations"), texte, "pdActualisation");
    m_dossier.ActualiseOperations(
        [this](const QString& etape) { annonce(etape); },
        [&progression](int faites, int total) { return progression(faites, total); });
}

// actualiseOperations does not reload the pages itself; each caller reloads them afterwards.
void TfMain4::commandeActualiserOperations() {
    actualiseOperations();
    RafraichitPages();
}

void TfMain4::commandeRecalculerSoldes() {
    SablierActif sablier;
    const auto effaceAnnonce = qScopeGuard([this] { annonce(QString()); });
    annonce(QStringLiteral("Recalcul des soldes en cours. Veuillez patienter..."));
    // The balances change under every page, so all of them reload.
    m_dossier.dmComptes().CalculeSoldesComptes();
    RafraichitPages();
}

// Compaction and repair work on the open file in place; the pages are rebuilt afterwards, as
// after a reopening, without the opening reminders. The file menus stay disabled meanwhile.
void TfMain4::commandeEntretien(bool reparation) {
    SablierActif sablier;
    m_menuFichier->menuAction()->setEnabled(false);
    m_menuAide->menuAction()->setEnabled(false);
    const auto reactive = qScopeGuard([this] {
        m_menuFichier->menuAction()->setEnabled(true);
        m_menuAide->menuAction()->setEnabled(true);
        annonce(QString());
        // The pages are rebuilt only when the dossier is still open. If the core was left without
        // one, they stay down and synchroniseEtat takes the window to its no-dossier state.
        if (m_dossier.estOuvert() && !page(IndexPage::TableauBord).cadre) {
            creePages();
            montrePage(IndexPage::TableauBord);
            restaureBarres();
        }
    });
    annonce(reparation ? QStringLiteral("Réparation du fichier en cours. Veuillez patienter...")
                       : QStringLiteral("Compactage du fichier en cours. Veuillez patienter..."));
    enregistreBarres();
    // The pages are destroyed, with the toolbar layout saved first, before the file is compacted
    // or repaired. The preferences are also written first, so they survive in the file.
    detruitPages();
    m_dossier.dmParametres().EnregistreParametres();
    if (!reparation) {
        // Returning here still runs `reactive`, which rebuilds the pages.
        m_dossier.CompacteFichier();
        return;
    }
    if (!m_dossier.RepareFichier().accepte())
        MessageAvertissement(
            QStringLiteral("Réparer le fichier"), QStringLiteral("Le fichier n'a pas pu être réparé"),
            QStringLiteral("Votre fichier a été laissé tel qu'il était et reste ouvert. Ouvrez une "
                           "copie de sauvegarde récente si certaines données ne peuvent plus être "
                           "lues."));
}

void TfMain4::commandePreferences() {
    // When the dossier's currency changes in the dialog, the operations are refreshed for the new
    // currency before every page reloads. Cancelling changes nothing.
    const QString deviseAvant = m_dossier.DonneDeviseDossier();
    TfOptions dialogue(m_dossier, this);
    if (dialogue.execute() != QDialog::Accepted)
        return;
    if (m_dossier.DonneDeviseDossier() != deviseAvant)
        actualiseOperations();
    RafraichitPages();
}
