/*
 * Runs the report preview window: a toolbar, a side tab holding the outline tree and the thumbnail
 * list, and the page view inside a scroll area. Every navigation goes through allerPage, which
 * clamps the index and clears the highlight when the page changes. majPage then sets the view's
 * page, the counter label, the scroll position and the thumbnail selection. The zoom is a plain
 * factor that majZoom turns into pixels per millimetre from the screen DPI. Find remembers its
 * text and the page and order of the last occurrence, so repeated presses move forward. Printing
 * and export pass the paginated report on with a progress box.
 */
#include "edition/ApercuEtat.h"

#include "base/MsgDlg.h"
#include "base/Progression.h"
#include "base/Repondeur.h"
#include "edition/ExportEtat.h"
#include "edition/VuesApercu.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each step multiplies or divides the zoom by 1.25 and the result is clamped to 0.1..5.0. From
// 1.0, three steps in give 1.953125, shown as 195 %.
constexpr double kPasZoom = 1.25;
constexpr double kZoomMin = 0.1;
constexpr double kZoomMax = 5.0;
// Item data role that holds an outline entry's page index, counted from 0. A click reads it back.
constexpr int kRolePage = Qt::UserRole + 1;

} // namespace

TfApercuEtat::TfApercuEtat(DescriptionEtat etat, QWidget* parent)
    : TfAncModale(parent), m_etat(std::move(etat)) {
    setObjectName(QStringLiteral("TfApercuEtat"));
    setWindowTitle(QStringLiteral("Aperçu - ") + m_etat.description().titre);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);

    auto* barre = new QToolBar(this);
    barre->setObjectName(QStringLiteral("tbApercu"));
    barre->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barre->addAction(
        creeAction("aImprimer", QStringLiteral("Imprimer..."), QKeySequence::Print, [this] { imprime(); }));
    barre->addAction(
        creeAction("aExporter", QStringLiteral("Exporter..."), QKeySequence::Save, [this] { exporte(); }));
    barre->addSeparator();
    barre->addAction(creeAction("aZoomArriere", QStringLiteral("Zoom -"), QKeySequence::ZoomOut,
                                [this] { zoomArriere(); }));
    m_lZoom = new QLabel(barre);
    m_lZoom->setObjectName(QStringLiteral("lZoom"));
    barre->addWidget(m_lZoom);
    barre->addAction(
        creeAction("aZoomAvant", QStringLiteral("Zoom +"), QKeySequence::ZoomIn, [this] { zoomAvant(); }));
    barre->addAction(creeAction("aAjuster", QStringLiteral("Pleine largeur"), QKeySequence(),
                                [this] { ajusteLargeur(); }));
    barre->addSeparator();
    barre->addAction(creeAction("aPremiere", QStringLiteral("Première page"),
                                QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { allerPage(0); }));
    barre->addAction(creeAction("aPrecedente", QStringLiteral("Page précédente"),
                                QKeySequence(Qt::Key_PageUp), [this] { allerPage(m_page - 1); }));
    m_lPage = new QLabel(barre);
    m_lPage->setObjectName(QStringLiteral("lPage"));
    barre->addWidget(m_lPage);
    barre->addAction(creeAction("aSuivante", QStringLiteral("Page suivante"), QKeySequence(Qt::Key_PageDown),
                                [this] { allerPage(m_page + 1); }));
    barre->addAction(creeAction("aDerniere", QStringLiteral("Dernière page"),
                                QKeySequence(Qt::CTRL | Qt::Key_End),
                                [this] { allerPage(m_etat.nombrePages() - 1); }));
    // The page commands show their icon only, their text as a tooltip.
    const std::pair<const char*, QStyle::StandardPixmap> icones[] = {
        {"aPremiere", QStyle::SP_MediaSkipBackward},
        {"aPrecedente", QStyle::SP_MediaSeekBackward},
        {"aSuivante", QStyle::SP_MediaSeekForward},
        {"aDerniere", QStyle::SP_MediaSkipForward}};
    // Looks the actions up by the object names given to creeAction above, and uses the result
    // without a null check.
    for (const auto& [nom, icone] : icones) {
        auto* action = findChild<QAction*>(QLatin1String(nom));
        action->setIcon(style()->standardIcon(icone));
        action->setPriority(QAction::LowPriority);
    }
    barre->addSeparator();
    m_edRecherche = new QLineEdit(barre);
    m_edRecherche->setObjectName(QStringLiteral("edRecherche"));
    m_edRecherche->setPlaceholderText(QStringLiteral("Rechercher"));
    m_edRecherche->setClearButtonEnabled(true);
    m_edRecherche->setMaximumWidth(200);
    barre->addWidget(m_edRecherche);
    auto* bSuivant = new QPushButton(QStringLiteral("Suivant"), barre);
    bSuivant->setObjectName(QStringLiteral("bSuivant"));
    barre->addWidget(bSuivant);
    connect(bSuivant, &QPushButton::clicked, this, &TfApercuEtat::chercheSuivant);
    // The button and Return run the same search, so pressing Return again steps to the next
    // occurrence.
    connect(m_edRecherche, &QLineEdit::returnPressed, this, &TfApercuEtat::chercheSuivant);
    auto* aRechercher = new QAction(this);
    aRechercher->setShortcut(QKeySequence::Find);
    // Ctrl+F only moves the focus to the box. It is added to the window so it works wherever the
    // focus is.
    connect(aRechercher, &QAction::triggered, m_edRecherche, [this] { m_edRecherche->setFocus(); });
    addAction(aRechercher);

    m_twPlan = new QTreeWidget(this);
    m_twPlan->setObjectName(QStringLiteral("twPlan"));
    m_twPlan->setHeaderHidden(true);
    connect(m_twPlan, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { allerPage(item->data(0, kRolePage).toInt()); });
    m_lvMiniatures = new QListView(this);
    m_lvMiniatures->setObjectName(QStringLiteral("lvMiniatures"));
    m_miniatures = new TModeleMiniatures(m_etat, this);
    m_lvMiniatures->setModel(m_miniatures);
    m_lvMiniatures->setUniformItemSizes(true); // only the visible thumbnails are drawn
    m_lvMiniatures->setIconSize(m_miniatures->taille());
    m_lvMiniatures->setViewMode(QListView::IconMode);
    m_lvMiniatures->setFlow(QListView::TopToBottom);
    m_lvMiniatures->setWrapping(false);
    m_lvMiniatures->setMovement(QListView::Static);
    m_lvMiniatures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A thumbnail's row number is its page index.
    connect(m_lvMiniatures, &QListView::clicked, this, [this](const QModelIndex& i) { allerPage(i.row()); });
    m_tabVolet = new QTabWidget(this);
    m_tabVolet->setObjectName(QStringLiteral("tabVolet"));
    m_tabVolet->addTab(m_twPlan, QStringLiteral("Plan"));
    m_tabVolet->addTab(m_lvMiniatures, QStringLiteral("Miniatures"));

    m_vuePage = new TVuePageEtat(m_etat, this);
    m_saPage = new QScrollArea(this);
    m_saPage->setObjectName(QStringLiteral("saPage"));
    m_saPage->setBackgroundRole(QPalette::Dark);
    m_saPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_saPage->setWidget(m_vuePage);

    auto* separateur = new QSplitter(this);
    separateur->addWidget(m_tabVolet);
    separateur->addWidget(m_saPage);
    // Only the page area grows when the window is resized; the initial split is 200 and 800 px.
    separateur->setStretchFactor(1, 1);
    separateur->setSizes({200, 800});

    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    disposition->addWidget(barre);
    disposition->addWidget(separateur, 1);

    // majZoom gives the view its scale before majPage sets page 0 and fills the counter.
    construitPlan();
    majZoom();
    majPage();
}

TfApercuEtat::~TfApercuEtat() = default;

QAction* TfApercuEtat::creeAction(const char* nom, const QString& texte, const QKeySequence& raccourci,
                                  const std::function<void()>& faire) {
    auto* action = new QAction(texte, this);
    action->setObjectName(QLatin1String(nom));
    action->setShortcut(raccourci);
    connect(action, &QAction::triggered, this, faire);
    addAction(action);
    return action;
}

void TfApercuEtat::showEvent(QShowEvent* event) {
    // A resizable window, unlike the fixed-size dialogs of the base.
    if (const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect zone = ecran->availableGeometry();
        resize(zone.size() * 0.8);
        QRect cadre = frameGeometry();
        cadre.moveCenter(zone.center());
        move(cadre.topLeft());
    }
    QDialog::showEvent(event);
}

void TfApercuEtat::construitPlan() {
    m_twPlan->clear();
    QList<QTreeWidgetItem*> parents;
    for (const TEtatPagine::EntreePlan& entree : m_etat.plan()) {
        // parents holds the last item created at each level. Truncating it to the entry's level
        // makes the entry a child of the last item one level up. For example, levels 0, 1, 1, 0
        // give one root with two children, then a second root. A jump from level 0 to level 3
        // nests only one level deeper.
        parents.resize(std::min<qsizetype>(parents.size(), entree.niveau));
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(m_twPlan) : new QTreeWidgetItem(parents.last());
        item->setText(0, entree.libelle);
        item->setData(0, kRolePage, entree.page);
        parents << item;
    }
    // Only the top-level entries are visible at first.
    m_twPlan->collapseAll();
}

void TfApercuEtat::allerPage(int page) {
    // The upper bound max(0, n - 1) keeps the range valid for a report with no pages, where it
    // would otherwise be 0..-1.
    const int bornee = std::clamp(page, 0, std::max(0, m_etat.nombrePages() - 1));
    if (bornee != m_page) {
        m_page = bornee;
        // The highlight is cleared only on a real page change. chercheSuivant sets its highlight
        // after this call, so that highlight survives.
        m_vuePage->setSurlignage({});
    }
    // Runs even when the page is unchanged, which scrolls the view back to the top.
    majPage();
}

void TfApercuEtat::majPage() {
    m_vuePage->setPage(m_page);
    m_lPage->setText(QStringLiteral(" Page %1 / %2 ").arg(m_page + 1).arg(m_etat.nombrePages()));
    m_saPage->verticalScrollBar()->setValue(0);
    // Guards against a thumbnail model with fewer rows than the page index.
    if (m_lvMiniatures->model()->rowCount() > m_page)
        m_lvMiniatures->setCurrentIndex(m_miniatures->index(m_page));
}

void TfApercuEtat::majZoom() {
    // logicalDpiX / 25.4 is pixels per millimetre. At 96 dpi and zoom 1.0 that is 3.78 px/mm, so
    // 210 mm spans about 794 px.
    m_vuePage->setEchelle(m_zoom * logicalDpiX() / 25.4);
    m_lZoom->setText(QStringLiteral(" %1 % ").arg(qRound(m_zoom * 100)));
}

void TfApercuEtat::zoomAvant() {
    m_zoom = std::min(kZoomMax, m_zoom * kPasZoom);
    majZoom();
}

void TfApercuEtat::zoomArriere() {
    m_zoom = std::max(kZoomMin, m_zoom / kPasZoom);
    majZoom();
}

void TfApercuEtat::ajusteLargeur() {
    // The viewport width less 2 px, divided by the page width in pixels at zoom 1.0, is the zoom.
    // At 96 dpi, 802 px over a 210 mm page gives 800 / 793.7 ≈ 1.008, shown as 101 %.
    const double largeur = m_saPage->viewport()->width() - 2;
    m_zoom = std::clamp(largeur / (m_etat.taillePageMm().width() * logicalDpiX() / 25.4), kZoomMin, kZoomMax);
    majZoom();
}

void TfApercuEtat::chercheSuivant() {
    const QString texte = m_edRecherche->text();
    if (texte.isEmpty())
        return;
    // A new text restarts from the page on screen with order -1. The same text continues from the
    // page and order of the last occurrence found.
    if (texte != m_recherche) {
        m_recherche = texte;
        m_pageOccurrence = m_page;
        m_ordreOccurrence = -1;
    }
    std::optional<TEtatPagine::Occurrence> trouvee =
        m_etat.cherche(texte, m_pageOccurrence, m_ordreOccurrence);
    if (!trouvee)
        trouvee = m_etat.cherche(texte, 0, -1);
    if (!trouvee) {
        MessageInformation(QStringLiteral("Rechercher"), QStringLiteral("Texte introuvable"),
                           QStringLiteral("Le texte « %1 » ne figure pas dans l'état.").arg(texte));
        return;
    }
    m_pageOccurrence = trouvee->page;
    m_ordreOccurrence = trouvee->ordre;
    // allerPage must come first because it clears the highlight when the page changes.
    allerPage(trouvee->page);
    m_vuePage->setSurlignage(trouvee->zoneMm);
    // The occurrence's zone, in millimetres, is converted with the same scale majZoom gives the
    // view, then scrolled to its centre.
    const double echelle = m_zoom * logicalDpiX() / 25.4;
    m_saPage->ensureVisible(int(trouvee->zoneMm.center().x() * echelle),
                            int(trouvee->zoneMm.center().y() * echelle));
}

void TfApercuEtat::imprime() {
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setFullPage(true); // the report draws its own margins
    imprimante.setDocName(m_etat.description().titre);
    imprimante.setPageOrientation(m_etat.description().orientation);
    // setFromTo and setMinMax offer the report's pages, 1 to n, in the dialog.
    imprimante.setFromTo(1, m_etat.nombrePages());
    QPrintDialog dialogue(&imprimante, this);
    dialogue.setObjectName(QStringLiteral("pdImprimer"));
    dialogue.setMinMax(1, m_etat.nombrePages());
    if (Repondeur::execute(dialogue) != QDialog::Accepted)
        return;
    // Only an explicit range is passed on. The dialog counts pages from 1 and the report from 0,
    // so "2 to 4" becomes 1..3; otherwise 0 and -1 are passed.
    const bool plage = imprimante.printRange() == QPrinter::PageRange;
    TProgression progression(this, QStringLiteral("Imprimer"),
                             QStringLiteral("Impression de l'état en cours..."), "pgImpression");
    bool annule = false;
    const bool imprime = m_etat.imprime(
        imprimante,
        [&progression, &annule](int faites, int total) {
            // The progress callback returns false once the user cancels. annule records this so a
            // cancelled print is not reported as a failure below.
            annule = !progression(faites, total);
            return !annule;
        },
        plage ? imprimante.fromPage() - 1 : 0, plage ? imprimante.toPage() - 1 : -1);
    // A printer that is missing or refuses the job must not pass for a printed report.
    if (!imprime && !annule)
        MessageErreur(
            QStringLiteral("Imprimer"), QStringLiteral("L'état n'a pas pu être imprimé"),
            QStringLiteral("L'imprimante n'est pas disponible ou a refusé l'impression. Vérifiez "
                           "l'imprimante choisie, ou exportez l'état en PDF pour l'imprimer plus tard."));
}

void TfApercuEtat::exporte() {
    QStringList filtres;
    for (const DescriptionFormat& f : FormatsExport())
        filtres << f.filtre;
    DemandeFichier demande;
    demande.enregistrement = true;
    demande.titre = QStringLiteral("Exporter l'état");
    demande.nomPropose = m_etat.description().titre;
    demande.filtre = filtres.join(QStringLiteral(";;"));
    // The first export format's suffix is the default.
    demande.suffixe = FormatsExport().constFirst().suffixe;
    QString chemin = Repondeur::demandeFichier(this, demande);
    if (chemin.isEmpty())
        return;
    // The format comes from the file's suffix, not from the filter that was chosen, and "htm"
    // counts as "html". A suffix that matches no format means PDF with ".pdf" added, so "rapport"
    // becomes "rapport.pdf".
    QString suffixe = QFileInfo(chemin).suffix().toLower();
    if (suffixe == QLatin1String("htm"))
        suffixe = QStringLiteral("html");
    const auto format = std::find_if(FormatsExport().cbegin(), FormatsExport().cend(),
                                     [&](const DescriptionFormat& f) { return f.suffixe == suffixe; });
    FormatExport choisi = FormatExport::Pdf;
    if (format != FormatsExport().cend())
        choisi = format->format;
    else
        chemin += QStringLiteral(".pdf");
    TProgression progression(this, QStringLiteral("Exporter l'état"),
                             QStringLiteral("Exportation de l'état en cours..."), "pgExport");
    const ResultatExport resultat = ExporteEtat(
        m_etat, choisi, chemin, [&progression](int faites, int total) { return progression(faites, total); });
    // Only Echec shows a message; any other state of the result ends silently.
    if (resultat.etat == ResultatExport::Etat::Echec)
        MessageErreur(QStringLiteral("Exporter l'état"), QStringLiteral("L'état n'a pas pu être exporté"),
                      resultat.raison, IconeTache::Aucune, QString(), resultat.details);
}
