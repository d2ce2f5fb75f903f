/*
 * The help window: a splitter with tabs on the left (a contents tree and a keyword index filtered
 * as the user types) and a text browser on the right. Every entry carries its page name in
 * Qt::UserRole. Clicking or activating an entry calls montrePage, which loads the HTML from the
 * resources or shows a notice. instance() creates a single window lazily, and the AfficheAide
 * functions show, raise and activate it before choosing what it displays.
 */
#include "base/Aide.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE cannot be used inside one. The
// constructor calls it so the pages are registered before any lookup.
static void initialiseRessourcesAide() {
    Q_INIT_RESOURCE(aide);
}

namespace {

// A title shown in a list, plus the page name, which is the stem of Html/<page>.html in the
// resources.
struct Sujet {
    const char* titre;
    const char* page;
};

// The order here is the order of the contents tree. The first entry's page, Sommaire, is also the
// one montreSommaire shows.
const Sujet kSommaire[] = {
    {"Bienvenue dans Trevalis", "Sommaire"},
    {"La fenêtre principale", "FenetrePrincipale"},
    {"Créer et ouvrir un fichier", "Fichiers"},
    {"Protéger un fichier par un mot de passe", "MotPasse"},
    {"Copies de sauvegarde", "Sauvegarde"},
    {"Réparer le fichier", "Reparation"},
    {"Préférences", "Preferences"},
    {"Catégories", "CategoriesListe"},
    {"Tiers", "TiersListe"},
    {"Modes de paiement", "PaiementsListe"},
    {"Devises et taux de change", "DevisesListe"},
    {"Budgets", "BudgetModifier"},
    {"Saisir des opérations bancaires", "OperationsCreer"},
    {"Modifier une opération", "OperationsModifier"},
    {"Copier une opération", "OperationsCopier"},
    {"Virements entre comptes", "VirementsCreer"},
    {"L'échéancier des paiements", "Echeancier"},
    {"Créer une opération planifiée", "EcheancesCreer"},
    {"Créer un virement planifié", "VirementsPlanifiesCreer"},
    {"Modifier une opération planifiée", "EcheancesModifier"},
    {"Copier une opération planifiée", "EcheancesCopier"},
    {"Planifier une opération du livre de comptes", "OperationsPlanifier"},
    {"Saisir une opération planifiée", "EcheancesSaisir"},
    {"Livre de comptes", "LivreComptes"},
    {"Tableau de bord", "TableauBord"},
    {"Tâches planifiées", "Taches"},
    {"Créer une tâche", "TachesCreer"},
    {"Modifier une tâche", "TachesModifier"},
    {"Le gestionnaire de comptes", "GestionnaireComptes"},
    {"Créer un compte", "ComptesCreer"},
    {"Modifier un compte", "ComptesModifier"},
    {"Importer un fichier", "OperationsImporter"},
    {"Exporter au format CSV", "OperationsExporterCSV"},
    {"Exporter au format QIF", "OperationsExporterQIF"},
};

// Several keywords may point to the same page. The list keeps this order unsorted, and filtreIndex
// selects the first title from the top that starts with the typed text. For example, typing
// "Opérations" selects "Opérations bancaires", not "Opérations différées", which comes near the
// end.
const Sujet kIndex[] = {
    {"Amortissement", "EmpruntsModifier"},
    {"Analyse Express", "TableauBord"},
    {"Barre d'état", "FenetrePrincipale"},
    {"Barres d'outils", "FenetrePrincipale"},
    {"Budgets", "BudgetModifier"},
    {"Calculatrice", "FenetrePrincipale"},
    {"Catégories", "CategoriesListe"},
    {"Chèques", "OperationsCreer"},
    {"Compacter le fichier", "Reparation"},
    {"Comptes", "GestionnaireComptes"},
    {"Compte soldé", "GestionnaireComptes"},
    {"Copie de sauvegarde", "Sauvegarde"},
    {"Copier une opération", "OperationsCopier"},
    {"Débit différé sur carte", "OperationsCreer"},
    {"Devise de contrevaleur", "Preferences"},
    {"Devises", "DevisesListe"},
    {"Devise par défaut", "Preferences"},
    {"Echéancier", "Echeancier"},
    {"Emprunts", "EmpruntsModifier"},
    {"Exporter les opérations", "OperationsExporterCSV"},
    {"Fichier OFX", "OperationsImporter"},
    {"Fichier QIF", "OperationsImporter"},
    {"Fichiers récents", "Fichiers"},
    {"Fermer un fichier", "Fichiers"},
    {"Importer un fichier", "OperationsImporter"},
    {"Libellé automatique", "OperationsCreer"},
    {"Modes de paiement", "PaiementsListe"},
    {"Modifier une opération", "OperationsModifier"},
    {"Mot de passe", "MotPasse"},
    {"Navigateur", "FenetrePrincipale"},
    {"Nouveau compte", "ComptesCreer"},
    {"Nouveau fichier", "Fichiers"},
    {"Opérations bancaires", "OperationsCreer"},
    {"Opérations planifiées", "Echeancier"},
    {"Opérations planifiées (saisie)", "EcheancesSaisir"},
    {"Opérations planifiées, copier", "EcheancesCopier"},
    {"Opérations planifiées, créer", "EcheancesCreer"},
    {"Opérations planifiées, modifier", "EcheancesModifier"},
    {"Ouvrir un fichier", "Fichiers"},
    {"Pages", "FenetrePrincipale"},
    {"Planifier une opération", "OperationsPlanifier"},
    {"Préférences", "Preferences"},
    {"Rappel de sauvegarde", "Sauvegarde"},
    {"Rappel des échéances", "Echeancier"},
    {"Rappel des tâches", "Taches"},
    {"Rapprochement d'un relevé", "OperationsImporter"},
    {"Recalculer les soldes", "Reparation"},
    {"Réparer le fichier", "Reparation"},
    {"Replanifier une échéance", "Echeancier"},
    {"Saisie assistée", "Preferences"},
    {"Service en ligne", "GestionnaireComptes"},
    {"Situation financière", "TableauBord"},
    {"Solde de départ", "ComptesModifier"},
    {"Tableau de bord", "TableauBord"},
    {"Tâche terminée", "Taches"},
    {"Tâches planifiées", "Taches"},
    {"Taux de change", "DevisesListe"},
    {"Tiers", "TiersListe"},
    {"Ventilation", "OperationsCreer"},
    {"Virements", "VirementsCreer"},
    {"Livre de comptes", "LivreComptes"},
    {"Pointer des opérations", "LivreComptes"},
    {"Soldes à date", "LivreComptes"},
    {"Opérations différées", "LivreComptes"},
    {"Virements planifiés", "VirementsPlanifiesCreer"},
};

// The qrc URL form for setSource. montrePage first tests the matching ":/aide/Html/..." path, so
// both forms must name the same file.
QString urlPage(const QString& nom) {
    return QStringLiteral("qrc:/aide/Html/%1.html").arg(nom);
}

} // namespace

QString CheminAide() {
    return QStringLiteral(":/aide");
}

// Qt::Window makes it a separate top-level window with its own frame even when it has a parent.
TfAide::TfAide(QWidget* parent) : QWidget(parent, Qt::Window) {
    initialiseRessourcesAide();
    setObjectName(QStringLiteral("fAide"));
    setWindowTitle(QStringLiteral("Aide de Trevalis"));
    resize(900, 620);

    auto* separateur = new QSplitter(this);
    m_onglets = new QTabWidget(separateur);
    m_onglets->setObjectName(QStringLiteral("pcOnglets"));

    m_sommaire = new QTreeWidget;
    m_sommaire->setObjectName(QStringLiteral("tvSommaire"));
    m_sommaire->setHeaderHidden(true);
    m_sommaire->setRootIsDecorated(false);
    // Each item keeps its page name in Qt::UserRole; the handlers below read it back.
    for (const Sujet& s : kSommaire) {
        auto* item = new QTreeWidgetItem(m_sommaire, {QString::fromUtf8(s.titre)});
        item->setData(0, Qt::UserRole, QString::fromUtf8(s.page));
    }
    // Both activation (Enter, or a double-click) and a single click show the page.
    connect(m_sommaire, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { montrePage(item->data(0, Qt::UserRole).toString()); });
    connect(m_sommaire, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { montrePage(item->data(0, Qt::UserRole).toString()); });
    m_onglets->addTab(m_sommaire, QStringLiteral("Sommaire"));

    auto* pageIndex = new QWidget;
    auto* colonne = new QVBoxLayout(pageIndex);
    m_eIndex = new QLineEdit(pageIndex);
    m_eIndex->setObjectName(QStringLiteral("eIndex"));
    m_eIndex->setPlaceholderText(QStringLiteral("Tapez le mot clé à rechercher"));
    colonne->addWidget(m_eIndex);
    m_index = new QListWidget(pageIndex);
    m_index->setObjectName(QStringLiteral("lbIndex"));
    for (const Sujet& s : kIndex) {
        auto* item = new QListWidgetItem(QString::fromUtf8(s.titre), m_index);
        item->setData(Qt::UserRole, QString::fromUtf8(s.page));
    }
    colonne->addWidget(m_index);
    // Typing only moves the selection to the first matching keyword; no item is hidden.
    connect(m_eIndex, &QLineEdit::textChanged, this, &TfAide::filtreIndex);
    connect(m_index, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { montrePage(item->data(Qt::UserRole).toString()); });
    connect(m_index, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { montrePage(item->data(Qt::UserRole).toString()); });
    m_onglets->addTab(pageIndex, QStringLiteral("Index"));

    m_navigateur = new QTextBrowser(separateur);
    m_navigateur->setObjectName(QStringLiteral("tbPage"));
    // Links with an external scheme open in the system browser, while links between help pages
    // stay in this browser.
    m_navigateur->setOpenExternalLinks(true);
    // The browser, the second pane, takes all extra width on resize. 240 and 660 split the initial
    // 900 pixels.
    separateur->setStretchFactor(1, 1);
    separateur->setSizes({240, 660});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(separateur);
}

TfAide* TfAide::instance() {
    // A QPointer becomes null once the window is deleted, so the next call builds a new window
    // instead of returning a dangling pointer.
    static QPointer<TfAide> fenetre;
    if (!fenetre) {
        // Owned by the main window so it goes with it; alone it frees itself when closed.
        QWidget* proprietaire = nullptr;
        // The first QMainWindow among the top-level widgets becomes the owner. Without an owner,
        // the window frees itself on close. With one, closing only hides it, so its tab and page
        // are kept for the next call.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w)) {
                proprietaire = w;
                break;
            }
        fenetre = new TfAide(proprietaire);
        if (!proprietaire)
            fenetre->setAttribute(Qt::WA_DeleteOnClose);
    }
    return fenetre;
}

// Index 0 is the contents tab, as added in the constructor.
void TfAide::montreSommaire() {
    m_onglets->setCurrentIndex(0);
    montrePage(QStringLiteral("Sommaire"));
}

void TfAide::montreIndex() {
    m_onglets->setCurrentIndex(1);
    m_eIndex->setFocus();
    // Opening the index before any page was shown fills the browser with the contents page. A page
    // already shown is kept.
    if (m_page.isEmpty())
        montrePage(QStringLiteral("Sommaire"));
}

void TfAide::montrePage(const QString& nom) {
    // m_page is set even when the page is missing, so pageAffichee reports the name asked for
    // rather than what is displayed.
    m_page = nom;
    if (QFile::exists(QStringLiteral(":/aide/Html/%1.html").arg(nom)))
        m_navigateur->setSource(QUrl(urlPage(nom)));
    else
        m_navigateur->setHtml(
            QStringLiteral("<h2>Page introuvable</h2><p>La page d'aide « %1 » n'existe pas.</p>")
                .arg(nom.toHtmlEscaped()));
}

void TfAide::filtreIndex(const QString& texte) {
    QListWidgetItem* premier = nullptr;
    for (int i = 0; i < m_index->count(); ++i) {
        QListWidgetItem* item = m_index->item(i);
        // An empty or blank text matches every item, so clearing the field selects the first
        // keyword.
        const bool correspond = item->text().startsWith(texte.trimmed(), Qt::CaseInsensitive);
        if (correspond && !premier)
            premier = item;
    }
    // When nothing matches, the previous selection stays.
    if (premier)
        m_index->setCurrentItem(premier);
}

namespace {

// Shows, raises and activates the single window before the caller picks what it displays, so a
// hidden window or one behind others comes forward.
TfAide* montreAide() {
    TfAide* fenetre = TfAide::instance();
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
    return fenetre;
}

} // namespace

void AfficheAideSommaire() {
    montreAide()->montreSommaire();
}
void AfficheAideIndex() {
    montreAide()->montreIndex();
}
void AfficheAidePage(const QString& page) {
    montreAide()->montrePage(page);
}
