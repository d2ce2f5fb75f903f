// The command table of the main window: menus, actions, navigation toolbar and page cycle.
#include "base/Aide.h"
#include "base/CadrePage.h"
#include "base/Calculatrice.h"
#include "base/Commande.h"
#include "base/MsgDlg.h"
#include "base/Res.h"
#include "exchange/OuvertureEchange.h"
#include "lists/OutilsListes.h"
#include "shell/APropos.h"
#include "shell/EtatsMain4.h"
#include "shell/Main4.h"
#include "shell/PagesMain4.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// Wraps `effet` in a function that returns an empty Donnees, so the command boundary itself
// reloads nothing after it. An empty `effet` leaves `effetCommande` empty as well, and
// CreeCommande receives it that way. Whatever the outcome, the completion callback runs
// synchroniseEtat. That way a command that left the core without a dossier also tears the pages
// down.
QAction* TfMain4::commande(const char* nom, const QString& libelle, const QString& conseil,
                           std::function<void()> effet, const QKeySequence& raccourci) {
    std::function<Donnees()> effetCommande;
    if (effet)
        // The window's commands reload the pages they concern themselves.
        effetCommande = [effet = std::move(effet)] {
            effet();
            return Donnees();
        };
    // Added to the window: its keys work whatever the menu's place.
    QAction* action = CreeCommande(
        this, {nom, libelle, conseil, raccourci.isEmpty() ? QList<QKeySequence>() : QList{raccourci}},
        std::move(effetCommande), [this](const IssueCommande&) { synchroniseEtat(); });
    // QHash::insert replaces an earlier action of the same object name. creeNavigateur later finds
    // the previous/next page actions by name in this table.
    m_actions.insert(action->objectName(), action);
    // Only names that IdCommandeFenetre maps to an id reach the registry handed to the pages.
    // Other commands are reachable only through the window's menus and `m_actions`.
    if (const std::optional<IdCommande> id = TRegistreCommandes::IdCommandeFenetre(nom))
        m_registre.enregistre(*id, action);
    return action;
}

// The status tip goes on the menu's own action, so hovering the menu title shows `conseil` like
// any command.
QMenu* TfMain4::menu(QMenuBar* barre, const char* nom, const QString& titre, const QString& conseil) {
    auto* m = barre->addMenu(titre);
    m->setObjectName(QLatin1String(nom));
    m->menuAction()->setStatusTip(conseil);
    return m;
}

QMenu* TfMain4::sousMenu(QMenu* parent, const char* nom, const QString& titre, const QString& conseil) {
    auto* m = parent->addMenu(titre);
    m->setObjectName(QLatin1String(nom));
    m->menuAction()->setStatusTip(conseil);
    return m;
}

// The menu bar lives inside a toolbar so it can be docked at the top or the bottom. It is kept
// non-native so it stays inside the window, and its toggle action is disabled so it cannot be
// hidden from the toolbar menu. The break puts the navigation toolbar on its own row.
// creeNavigateur comes last: it needs the page actions and the previous/next commands made by
// creeMenuPage, and it dereferences the header `m_pHaut`, which must already exist.
void TfMain4::creeCommandes() {
    m_barreMenus = new QMenuBar;
    m_barreMenus->setObjectName(QStringLiteral("mbMenu"));
    m_barreMenus->setNativeMenuBar(false);
    m_tbxtMenu = new QToolBar(QStringLiteral("Menu"), this);
    m_tbxtMenu->setObjectName(QStringLiteral("tbxtMenu"));
    m_tbxtMenu->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_tbxtMenu->addWidget(m_barreMenus);
    m_tbxtMenu->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, m_tbxtMenu);
    addToolBarBreak(Qt::TopToolBarArea);
    creeMenuFichier();
    creeMenuPage();
    creeMenuOutils();
    creeMenuResultats();
    creeMenuAide();
    creeNavigateur();
}

// `courant` is where rows go. A SousMenu row always opens its sub-menu under `menu` itself, never
// under the current sub-menu, so sub-menus do not nest. FinSousMenu returns to the top menu, and
// separators land in whichever menu is current. In the file menu, the recents sub-menu is followed
// at once by its end. It starts empty and is filled later through `m_menuRecents`.
void TfMain4::remplitMenu(QMenu* menu, const QList<EntreeMenu>& entrees) {
    QMenu* courant = menu;
    for (const EntreeMenu& e : entrees) {
        switch (e.genre) {
        case EntreeMenu::Separateur:
            courant->addSeparator();
            break;
        case EntreeMenu::SousMenu:
            courant = sousMenu(menu, e.nom, e.libelle, e.conseil);
            if (e.sousMenuRetenu)
                *e.sousMenuRetenu = courant;
            break;
        case EntreeMenu::FinSousMenu:
            courant = menu;
            break;
        case EntreeMenu::Commande: {
            QAction* a = commande(e.nom, e.libelle, e.conseil, e.effet, e.raccourci);
            courant->addAction(a);
            // Collected here so ActiveCommandesDossier can enable or disable them together when a
            // dossier opens or closes.
            if (e.dossier)
                m_actionsDossier << a;
            break;
        }
        }
    }
}

void TfMain4::creeMenuFichier() {
    m_menuFichier = menu(m_barreMenus, "tbxsFichier", QStringLiteral("&Fichier"),
                         QStringLiteral("Gérer le fichier Trevalis"));
    // Every command but opening and quitting needs an open dossier.
    const auto libre = [](const char* nom, const char* libelle, const char* conseil,
                          std::function<void()> effet) {
        // The two makers differ only in the `dossier` flag. A `libre` command stays usable while
        // no dossier is open.
        return EntreeMenu{EntreeMenu::Commande, nom, QString::fromUtf8(libelle), QString::fromUtf8(conseil),
                          std::move(effet)};
    };
    const auto surDossier = [](const char* nom, const char* libelle, const char* conseil,
                               std::function<void()> effet) {
        return EntreeMenu{EntreeMenu::Commande, nom, QString::fromUtf8(libelle), QString::fromUtf8(conseil),
                          std::move(effet),     true};
    };
    const auto sous = [](const char* nom, const char* libelle, const char* conseil,
                         QMenu** retenu = nullptr) {
        // The aggregate follows EntreeMenu's field order: genre, nom, libelle, conseil, effet,
        // dossier, raccourci, sousMenuRetenu. The sub-menu entry itself is never tied to the
        // dossier; only its commands are.
        return EntreeMenu{EntreeMenu::SousMenu,
                          nom,
                          QString::fromUtf8(libelle),
                          QString::fromUtf8(conseil),
                          {},
                          false,
                          {},
                          retenu};
    };
    // Only `genre` matters for these two rows; every other field keeps its default.
    const EntreeMenu separateur{EntreeMenu::Separateur};
    const EntreeMenu fin{EntreeMenu::FinSousMenu};
    remplitMenu(
        m_menuFichier,
        {libre("aFichierNouveau", "Nouveau...", "Créer un nouveau fichier Trevalis",
               [this] { commandeNouveau(); }),
         libre("aFichierOuvrir", "Ouvrir...", "Ouvrir un fichier Trevalis", [this] { commandeOuvrir(); }),
         sous("tbxmruMain", "&Fichiers récents", "Réouvrir un fichier précédemment utilisé", &m_menuRecents),
         fin,
         separateur,
         surDossier("aFichierFermer", "Fermer", "Fermer le fichier en cours", [this] { FermeFichier(true); }),
         separateur,
         surDossier("aFichierMotPasse", "Mot de passe...",
                    "Créer, modifier ou supprimer le mot de passe du fichier en cours",
                    [this] { commandeMotPasse(); }),
         surDossier("aFichierSauvegarder", "Sauvegarder le fichier...",
                    "Effectuer une copie de secours du fichier en cours à des fins de sauvegarde",
                    [this] { commandeSauvegarder(); }),
         sous("tbxsReparer", "&Réparer le fichier", "Réparer le fichier en cours"),
         surDossier("aFichierReparerActualiserOperations", "Actualiser les opérations",
                    "Recalculer les montants des opérations avec les taux de changes en vigueur",
                    [this] { commandeActualiserOperations(); }),
         surDossier("aFichierReparerRecalculerSoldes", "Recalculer les soldes",
                    "Recalculer les soldes des comptes", [this] { commandeRecalculerSoldes(); }),
         separateur,
         surDossier("aFichierReparerCompacter", "Compacter le fichier",
                    "Compacter le fichier pour diminuer sa taille", [this] { commandeEntretien(false); }),
         surDossier("aFichierReparerReparer", "Réparer le fichier",
                    "Réparer le fichier dans le cas où il est endommagé",
                    [this] { commandeEntretien(true); }),
         fin,
         sous("tbxsExporter", "&Exporter", "Exporter les opérations"),
         surDossier("aFichierExporterCSV", "Exporter au format CSV",
                    "Exporter les opérations dans un fichier texte au format CSV",
                    [this] { OuvreExportCpteCSV(m_dossier, -1, this); }),
         surDossier("aFichierExporterQIF", "Exporter au format QIF",
                    "Exporter les opérations dans un fichier au format QIF",
                    [this] { OuvreExportCpteQif(m_dossier, -1, this); }),
         fin,
         separateur,
         libre("aFichierQuitter", "Quitter", "Quitter Trevalis", [this] { close(); })});
}

void TfMain4::creeMenuPage() {
    // &Page, in the navigation cycle.
    m_menuPage =
        menu(m_barreMenus, "tbxsPage", QStringLiteral("&Page"), QStringLiteral("Choisir la page à afficher"));
    // Exclusive, so checking a page's action in montrePage unchecks the one for the page shown
    // before.
    m_groupePages = new QActionGroup(this);
    m_groupePages->setExclusive(true);
    // Pages are appended in the order PagesMain4 lists them. That order must match IndexPage,
    // because `page()` indexes `m_pages` by IndexPage. Each entry keeps a pointer into that list,
    // so the list must stay alive for as long as the window.
    for (const DescriptionPage& p : PagesMain4()) {
        QAction* a = commande(
            p.nom, QString::fromUtf8(p.menu), QString::fromUtf8(p.conseil),
            [this, index = p.index] { montrePage(index); }, QKeySequence(Qt::ALT | Qt::Key(p.chiffre)));
        a->setIconText(QString::fromUtf8(p.bouton));
        a->setIcon(IconeGrande(p.image));
        a->setCheckable(true);
        m_groupePages->addAction(a);
        m_menuPage->addAction(a);
        m_actionsDossier << a;
        // `cadre` stays null until creePages runs. Until then montrePage does nothing for this
        // page.
        m_pages.append({a, &p, nullptr});
    }
    m_menuPage->addSeparator();
    QAction* precedente = commande("aPagePagePrecedente", QStringLiteral("Page &précédente"),
                                   QStringLiteral("Page précédente"), [this] { pageVoisine(-1); });
    precedente->setIcon(IconePetite(ImageRes::PagePrecedente));
    QAction* suivante = commande("aPagePageSuivante", QStringLiteral("Page &suivante"),
                                 QStringLiteral("Page suivante"), [this] { pageVoisine(1); });
    suivante->setIcon(IconePetite(ImageRes::PageSuivante));
    m_menuPage->addAction(precedente);
    m_menuPage->addAction(suivante);
    // The same previous/next actions also drive the header buttons that creeNavigateur adds.
    // Disabling them here therefore disables those buttons too.
    m_actionsDossier << precedente << suivante;
}

void TfMain4::creeMenuOutils() {
    QAction* a = nullptr;
    // &Outils
    m_menuOutils = menu(m_barreMenus, "tbxsOutils", QStringLiteral("&Outils"),
                        QStringLiteral("Outils de personnalisation de vos données"));
    // One row per list dialog. Each opener receives the dossier and the window as parent.
    const struct {
        const char* nom;
        const char* libelle;
        const char* conseil;
        QKeyCombination raccourci;
        void (*ouvre)(TdmDossier&, QWidget*);
    } listes[] = {
        {"aOutilsCategories", "Liste des catégories...",
         "Ajouter, modifier et supprimer les catégories et sous catégories", Qt::ALT | Qt::Key_C,
         OuvreListeCategories},
        {"aOutilsTiers", "Liste des tiers...", "Ajouter, modifier ou supprimer des tiers",
         Qt::ALT | Qt::Key_T, OuvreListeTiers},
        {"aOutilsModesPaiements", "Liste des modes de paiement...",
         "Ajouter, modifier ou supprimer des modes de paiement", Qt::ALT | Qt::Key_M, OuvreListePaiements},
        {"aOutilsDevises", "Devises et taux de change...", "Gérer les devises et leur taux de change",
         Qt::ALT | Qt::Key_D, OuvreListeDevises},
    };
    for (const auto& l : listes) {
        a = commande(
            l.nom, QString::fromUtf8(l.libelle), QString::fromUtf8(l.conseil),
            [this, ouvre = l.ouvre] {
                ouvre(m_dossier, this);
                RafraichitPages();
            },
            QKeySequence(l.raccourci));
        // The lists feed every page: all of them reload once the dialog is closed.
        m_menuOutils->addAction(a);
        m_actionsDossier << a;
    }
    m_menuOutils->addSeparator();
    // Not tied to the dossier, so the calculator works even with no file open.
    a = commande(
        "aOutilsCalculatrice", QStringLiteral("Calculatrice"), QStringLiteral("Afficher la calculatrice"),
        [] { LanceCalculatrice(); }, QKeySequence(Qt::Key_F12));
    m_menuOutils->addAction(a);
    m_menuOutils->addSeparator();
    a = commande("aOutilsPreferences", QStringLiteral("Préférences..."),
                 QStringLiteral("Options et préférences d'utilisation du logiciel"),
                 [this] { commandePreferences(); });
    m_menuOutils->addAction(a);
    m_actionsDossier << a;
}

// Every report command is tied to the dossier.
void TfMain4::creeMenuResultats() {
    m_menuResultats = menu(m_barreMenus, "tbxsResultats", QStringLiteral("&Résultats"),
                           QStringLiteral("Etats et graphiques d'analyse et de synthèse"));
    QList<EntreeMenu> entrees;
    for (const DescriptionEtatMenu& e : EtatsMain4()) {
        if (e.separateurAvant)
            entrees << EntreeMenu{EntreeMenu::Separateur};
        // A report still to come has no effect: its command stays disabled.
        std::function<void()> effet;
        if (e.cree)
            effet = [this, nom = e.nom] { OuvreEtat(nom, m_dossier, contexteEtat(), this); };
        // A report without `cree` leaves `effet` empty. commande then passes CreeCommande no
        // effect function.
        entrees << EntreeMenu{
            EntreeMenu::Commande, e.nom, QString::fromUtf8(e.libelle), QString::fromUtf8(e.conseil),
            std::move(effet),     true};
    }
    remplitMenu(m_menuResultats, entrees);
}

// With no visible page (no dossier, or none shown yet), the context stays default-constructed.
// Otherwise it copies the account, loan and budget the visible page reports.
ContexteEtat TfMain4::contexteEtat() const {
    ContexteEtat contexte;
    if (const TCadrePage* page = pageVisible()) {
        contexte.compte = page->compteCourant();
        contexte.emprunt = page->empruntCourant();
        contexte.budget = page->budgetCourant();
    }
    return contexte;
}

// None of the help commands are tied to the dossier, so they stay enabled without an open file.
void TfMain4::creeMenuAide() {
    QAction* a = nullptr;
    // &?
    m_menuAide = menu(m_barreMenus, "tbxsAide", QStringLiteral("&?"),
                      QStringLiteral("Aide en ligne et support technique"));
    a = commande(
        "aAideIndex", QStringLiteral("Index de l'aide"), QString(), [] { AfficheAideSommaire(); },
        QKeySequence(Qt::Key_F1));
    m_menuAide->addAction(a);
    a = commande("aAideRechercher", QStringLiteral("Rechercher"), QString(), [] { AfficheAideIndex(); });
    m_menuAide->addAction(a);
    m_menuAide->addSeparator();
    a = commande("aAidePageWeb", QStringLiteral("Site web Orbelle informatique"), QString(),
                 [this] { ouvreLien(QStringLiteral("HomePage")); });
    m_menuAide->addAction(a);
    a = commande("aAideSupportTechnique", QStringLiteral("Contacter le support technique"),
                 QStringLiteral("Contacter le support technique"),
                 [this] { ouvreLien(QStringLiteral("Email")); });
    m_menuAide->addAction(a);
    m_menuAide->addSeparator();
    a = commande("aAideAProposDe", QStringLiteral("A propos de..."),
                 QStringLiteral("Consulter les informations de version du logiciel"), [this] {
                     // The About box is a local modal dialog, destroyed when the lambda returns.
                     TfAPropos apropos(this);
                     apropos.execute();
                 });
    m_menuAide->addAction(a);
}

// After the page actions are added, each toolbar button gets a name built from its action's name
// minus the first character; for example an action named "aAbc" gives a button "tbxiAbc". All
// buttons then get the widest button's width as their minimum: with widths 70, 84 and 96, every
// button is at least 96 wide.
void TfMain4::creeNavigateur() {
    // Navigation toolbar: one large button per page, all of the same width.
    m_tbxtNavigateur = new QToolBar(QStringLiteral("Navigateur"), this);
    m_tbxtNavigateur->setObjectName(QStringLiteral("tbxtNavigateur"));
    m_tbxtNavigateur->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tbxtNavigateur->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, m_tbxtNavigateur);
    int largeur = 0;
    QList<QToolButton*> boutons;
    for (const Page& p : std::as_const(m_pages)) {
        m_tbxtNavigateur->addAction(p.action);
        // Only actions that the toolbar turned into a QToolButton are renamed and equalised.
        if (auto* b = qobject_cast<QToolButton*>(m_tbxtNavigateur->widgetForAction(p.action))) {
            b->setObjectName(QStringLiteral("tbxi") + p.action->objectName().mid(1));
            boutons << b;
            largeur = std::max(largeur, b->sizeHint().width());
        }
    }
    for (QToolButton* b : std::as_const(boutons))
        b->setMinimumWidth(largeur);

    // Header buttons.
    auto* ligne = qobject_cast<QHBoxLayout*>(m_pHaut->layout());
    // These lookups need creeMenuPage to have run first, since that is where both commands enter
    // `m_actions`.
    QAction* precedente = m_actions.value(QStringLiteral("aPagePagePrecedente"));
    QAction* suivante = m_actions.value(QStringLiteral("aPagePageSuivante"));
    for (QAction* action : {precedente, suivante}) {
        auto* b = new QToolButton(m_pHaut);
        // ActiveCommandesDossier finds these two buttons by these object names and shows or hides
        // them with the dossier.
        b->setObjectName(action == precedente ? QStringLiteral("bPagePrecedente")
                                              : QStringLiteral("bPageSuivante"));
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setStyleSheet(QStringLiteral("QToolButton { color: white; }"));
        ligne->addWidget(b);
    }
}

void TfMain4::construitMenuRecents() {
    // QMenu::clear deletes the actions the menu owns and no other widget shows, so the previous
    // entries parented to this menu go away.
    m_menuRecents->clear();
    int rang = 0;
    for (const QString& chemin : m_recents.chemins()) {
        ++rang;
        QString libelle = chemin;
        libelle.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // `nom` holds the Latin-1 bytes until CreeCommande returns, so its constData pointer is
        // valid for that call.
        const QByteArray nom = QStringLiteral("aFichierRecent%1").arg(rang).toLatin1();
        CreeCommande(
            m_menuRecents, {nom.constData(), QStringLiteral("&%1 %2").arg(rang).arg(libelle), chemin},
            [this, chemin] {
                commandeRecent(chemin);
                return Donnees();
            },
            [this](const IssueCommande&) { synchroniseEtat(); });
    }
    // An empty recent list leaves the sub-menu disabled rather than showing it with no entries.
    m_menuRecents->setEnabled(rang > 0);
}

// Does nothing while the pages are not created, which is the case with no dossier. Otherwise it
// colours the header from the page's description and reloads the page first if it asks for a
// reload on display. It then brings the page to the front, records it as current, checks its
// action and gives the focus to its grid.
void TfMain4::montrePage(IndexPage index) {
    Page& p = page(index);
    if (!p.cadre)
        return;
    const QString titre = QString::fromUtf8(p.description->titre);
    m_lTitre->setText(titre);
    m_lTitre2->setText(titre);
    QPalette palette = m_pHaut->palette();
    palette.setColor(QPalette::Window, QColor(p.description->couleur));
    m_pHaut->setPalette(palette);
    QPalette palette2 = m_lTitre2->palette();
    palette2.setColor(QPalette::WindowText, QColor(p.description->couleurTitre));
    m_lTitre2->setPalette(palette2);
    if (p.cadre->RafraichitALAffichage())
        p.cadre->Rafraichit();
    m_pCadre->setCurrentWidget(p.cadre);
    m_pageCourante = int(index);
    p.action->setChecked(true);
    p.cadre->DonneFocusGrille();
}

// Wraps around the cycle. With 7 pages, from page 0 a step of -1 gives (0 - 1 + 7) % 7 = 6, the
// last page, and from page 6 a step of +1 gives (6 + 1 + 7) % 7 = 0. Adding `nombre` keeps the sum
// non-negative for steps of -1.
void TfMain4::pageVoisine(int pas) {
    // No page is current before the first montrePage or after detruitPages, so there is nothing to
    // step from.
    if (m_pageCourante < 0)
        return;
    const int nombre = int(m_pages.size());
    montrePage(IndexPage((m_pageCourante + pas + nombre) % nombre));
}

TCadrePage* TfMain4::pageVisible() const {
    // Null while no page is current. detruitPages resets `m_pageCourante` to -1, so this never
    // returns a deleted page.
    return m_pageCourante >= 0 ? m_pages[m_pageCourante].cadre : nullptr;
}

// Reads the address under Internet/<cle> from an INI file beside the executable. A missing file or
// key yields an empty address, which for a web link opens nothing. The "Email" key is turned into
// a mailto link with a fixed subject.
void TfMain4::ouvreLien(const QString& cle) {
    const QSettings liens(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Mirabelt.web")),
        QSettings::IniFormat);
    const QString adresse = liens.value(QStringLiteral("Internet/") + cle).toString();
    if (cle == QLatin1String("Email"))
        QDesktopServices::openUrl(
            QUrl(QStringLiteral("mailto:") + adresse + QStringLiteral("?Subject=Logiciel Trevalis")));
    else if (const QUrl url(adresse);
             url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        // Only a web address goes to the browser: the link file could name a program or a local file.
        QDesktopServices::openUrl(url);
}
