/*
 * Builds the main window: a header strip with title labels and the day's date, a stacked page
 * area, and a status bar with a path panel and a tip panel. The constructor builds the interface
 * and commands, registers page dialogs and reports, starts with the dossier commands off, loads
 * the recent files and restores the saved place. Opening a file is deferred: the first show queues
 * DemarrageDiffere, which waits out the splash delay, then opens the file named by the first
 * argument or asks for one, inside ExecuteCommande. Closing runs the file close through the same
 * wrapper, then saves the place and the recent list.
 */
#include "shell/Main4.h"

#include "app/Dates.h"
#include "app/Global.h"
#include "base/CadrePage.h"
#include "base/Commande.h"
#include "base/MsgDlg.h"
#include "base/Res.h"
#include "base/Sablier.h"
#include "exchange/OuvertureEchange.h"
#include "schedule/SaisieOperationPlanifiee.h"
#include "shell/SplashScreen.h"
#include "store/Registr.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QSplashScreen>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRacine; // values of the window sit at the root of the program's settings
// The header keeps this fixed height in pixels.
constexpr int kHauteurEnTete = 25;

// The header's title labels are drawn on the header colour; the large one is a watermark.
void fixeCouleurTexte(QLabel* label, const QColor& couleur) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, couleur);
    label->setPalette(palette);
}

QFont policeTitre(int pixels) {
    QFont police(QStringLiteral("Arial"));
    police.setPixelSize(pixels);
    police.setBold(true);
    police.setItalic(true);
    return police;
}

} // namespace

TfMain4::TfMain4(const Horloge* horloge, QWidget* parent)
    : QMainWindow(parent), m_horloge(horloge ? *horloge : m_horlogeSysteme), m_dossier(m_horloge) {
    setObjectName(QStringLiteral("fMain4"));
    setWindowTitle(TitreProgramme());
    setWindowIcon(IconeGrande(ImageRes::TableauBord));
    resize(1024, 720);
    creeInterface();
    creeCommandes();
    EnregistreDialoguesPages(m_registre, m_dossier);
    EnregistreEtatsPages(m_registre, m_dossier);
    ActiveCommandesDossier(false);
    m_recents.Charge();
    construitMenuRecents();
    // The place is restored last, once every widget exists.
    restaurePlace();
}

TfMain4::~TfMain4() {
    // A destructor must not let an exception out, so a DbError from closing the file is swallowed
    // here.
    try {
        FermeFichier(false);
    } catch (const DbError&) {
        // Last resort when the window goes without having been closed: what was committed stays.
    }
}

void TfMain4::creeInterface() {
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("pPrincipal"));
    auto* colonne = new QVBoxLayout(centre);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    creeEnTete();
    colonne->addWidget(m_pHaut);
    m_pCadre = new QStackedWidget(centre);
    m_pCadre->setObjectName(QStringLiteral("pCadre"));
    colonne->addWidget(m_pCadre, 1);
    colonne->addStretch(); // keeps the header at the top while the page area is hidden
    setCentralWidget(centre);
    creeBarreEtat();

    // The date is refreshed every second so the header follows the change of day; the direct call
    // fills the label before the first tick.
    m_minuterie = new QTimer(this);
    m_minuterie->setObjectName(QStringLiteral("tDateJour"));
    m_minuterie->setInterval(1000);
    connect(m_minuterie, &QTimer::timeout, this, &TfMain4::actualiseDate);
    m_minuterie->start();
    actualiseDate();
}

void TfMain4::creeEnTete() {
    m_pHaut = new QWidget(this);
    m_pHaut->setObjectName(QStringLiteral("pHaut"));
    m_pHaut->setFixedHeight(kHauteurEnTete);
    m_pHaut->setAutoFillBackground(true);
    auto* ligne = new QHBoxLayout(m_pHaut);
    ligne->setContentsMargins(0, 0, 4, 0);
    ligne->setSpacing(6);

    auto* titres = new QWidget(m_pHaut);
    auto* pile = new QStackedLayout(titres);
    // StackAll shows both labels at once: the 48-pixel title, set further in, is drawn behind, and
    // the current 16-pixel white one on top.
    pile->setStackingMode(QStackedLayout::StackAll);
    m_lTitre2 = new QLabel(titres);
    m_lTitre2->setObjectName(QStringLiteral("lTitre2"));
    m_lTitre2->setFont(policeTitre(48));
    m_lTitre2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lTitre2->setIndent(60);
    m_lTitre = new QLabel(titres);
    m_lTitre->setObjectName(QStringLiteral("lTitre"));
    m_lTitre->setFont(policeTitre(16));
    m_lTitre->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lTitre->setIndent(8);
    fixeCouleurTexte(m_lTitre, Qt::white);
    pile->addWidget(m_lTitre2);
    pile->addWidget(m_lTitre);
    pile->setCurrentWidget(m_lTitre);
    ligne->addWidget(titres, 1);

    m_lDateJour = new QLabel(m_pHaut);
    m_lDateJour->setObjectName(QStringLiteral("lDateJour"));
    m_lDateJour->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fixeCouleurTexte(m_lDateJour, Qt::white);
    ligne->addWidget(m_lDateJour);

    // Auto-fill paints the header with this palette's Window colour, behind the white texts.
    QPalette palette = m_pHaut->palette();
    palette.setColor(QPalette::Window, QColor(0x5D, 0x5D, 0x5D));
    m_pHaut->setPalette(palette);
}

void TfMain4::creeBarreEtat() {
    auto* barre = new QStatusBar(this);
    barre->setObjectName(QStringLiteral("tbxsbMain"));
    m_panneauChemin = new QLabel(barre);
    m_panneauChemin->setObjectName(QStringLiteral("lPanneau0"));
    // The path panel keeps a fixed 400 pixels, while the tip panel takes the rest of the bar.
    m_panneauChemin->setFixedWidth(400);
    m_panneauChemin->setTextFormat(Qt::PlainText); // a file name is never markup
    m_panneauConseil = new QLabel(barre);
    m_panneauConseil->setObjectName(QStringLiteral("lPanneau1"));
    m_panneauConseil->setTextFormat(Qt::PlainText);
    barre->addWidget(m_panneauChemin);
    barre->addWidget(m_panneauConseil, 1);
    setStatusBar(barre);
}

void TfMain4::actualiseDate() {
    const QString date =
        QLocale(QLocale::French, QLocale::France).toString(m_horloge.aujourdhui(), QLocale::LongFormat);
    // French long format begins with a lowercase weekday, hence the capital; the two trailing
    // spaces keep the text off the right edge.
    m_lDateJour->setText(MajusculeInitiale(date) + QStringLiteral("  "));
}

void TfMain4::actualiseTitre() {
    setWindowTitle(m_dossier.estOuvert()
                       ? m_dossier.DonneNomFichier() + QStringLiteral(" - ") + TitreProgramme()
                       : TitreProgramme());
}

void TfMain4::annonce(const QString& texte) {
    m_panneauConseil->setText(texte);
    // Repainting and handling pending events, user input excepted, shows the text during long work
    // without letting clicks or keys run in between.
    m_panneauConseil->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfMain4::event(QEvent* event) {
    // Tips are handled here so they land in the tip panel rather than in QMainWindow's own status
    // handling; "a\r\nb" becomes "a  b", then "a b".
    if (event->type() == QEvent::StatusTip) {
        QString conseil = static_cast<QStatusTipEvent*>(event)->tip();
        conseil.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        conseil.replace(QStringLiteral("  "), QStringLiteral(" "));
        m_panneauConseil->setText(conseil);
        return true;
    }
    return QMainWindow::event(event);
}

void TfMain4::restaurePlace() {
    const QRect actuelle = geometry();
    // Missing values fall back to the current geometry, and sizes below 320 by 240 are raised to
    // those minimums.
    const int largeur = LitRegistreEntier(kRacine, QStringLiteral("Width"), actuelle.width());
    const int hauteur = LitRegistreEntier(kRacine, QStringLiteral("Height"), actuelle.height());
    QRect place(LitRegistreEntier(kRacine, QStringLiteral("Left"), actuelle.x()),
                LitRegistreEntier(kRacine, QStringLiteral("Top"), actuelle.y()), std::max(largeur, 320),
                std::max(hauteur, 240));
    // A place saved on a screen that is no longer there would leave the window out of reach.
    if (!QGuiApplication::screenAt(place.center()))
        if (const QScreen* ecran = QGuiApplication::primaryScreen())
            place.moveTopLeft(ecran->availableGeometry().topLeft());
    setGeometry(place);
    // With no saved value the window opens maximised.
    if (LitRegistreBooleen(kRacine, QStringLiteral("Maximized"), true))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfMain4::enregistrePlace() {
    const bool agrandie = isMaximized();
    // A maximised window keeps the normal place stored before it was maximised; only the flag
    // changes.
    if (!agrandie) {
        const QRect place = geometry();
        EcritRegistreEntier(kRacine, QStringLiteral("Left"), place.x());
        EcritRegistreEntier(kRacine, QStringLiteral("Top"), place.y());
        EcritRegistreEntier(kRacine, QStringLiteral("Width"), place.width());
        EcritRegistreEntier(kRacine, QStringLiteral("Height"), place.height());
    }
    EcritRegistreBooleen(kRacine, QStringLiteral("Maximized"), agrandie);
    m_recents.Enregistre();
}

// Must be called before the window is first shown, since the first show starts the deferred
// opening that reads these values.
void TfMain4::FixeDemarrage(const QStringList& arguments, QSplashScreen* splash, int delaiSplashMs) {
    m_arguments = arguments;
    m_splash = splash;
    m_delaiSplashMs = delaiSplashMs;
}

void TfMain4::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show starts up; queueing lets the window finish appearing before a file is
    // opened.
    if (!m_demarrageLance) {
        m_demarrageLance = true;
        QMetaObject::invokeMethod(this, &TfMain4::DemarrageDiffere, Qt::QueuedConnection);
    }
}

void TfMain4::DemarrageDiffere() {
    QCoreApplication::processEvents();
    // With a splash and a positive delay, the hourglass shows until the timer closes the splash
    // and opens the file; m_splash is tested again when the timer fires.
    if (m_splash && m_delaiSplashMs > 0) {
        Sablier(true);
        QTimer::singleShot(m_delaiSplashMs, this, [this] {
            Sablier(false);
            if (m_splash)
                m_splash->close();
            ouvreDossierDemarrage();
        });
        return;
    }
    if (m_splash)
        m_splash->close();
    ouvreDossierDemarrage();
}

void TfMain4::ouvreDossierDemarrage() {
    ExecuteCommande({QStringLiteral("Ouvrir un fichier"), [this] {
                         // Only the first argument is used: none asks for a file, an existing file
                         // is opened under its long name, and anything else is reported before
                         // asking for a file.
                         if (m_arguments.isEmpty()) {
                             commandeOuvrir();
                         } else if (QFileInfo(m_arguments.constFirst()).isFile()) {
                             OuvreFichier(NomLongFichier(m_arguments.constFirst()));
                         } else {
                             afficheFichierIntrouvable(m_arguments.constFirst());
                             commandeOuvrir();
                         }
                         return Donnees();
                     }});
    // The window's state is brought in line with whatever the opening left.
    synchroniseEtat();
}

void TfMain4::afficheFichierIntrouvable(const QString& chemin) {
    MessageErreur(
        QStringLiteral("Ouvrir un fichier"), QStringLiteral("Le fichier '%1' n'a pas été trouvé").arg(chemin),
        QStringLiteral("Vérifiez que ce fichier existe bien, que son nom et son chemin soient corrects et "
                       "que son support, s'il s'agit d'une clé USB par exemple, n'est pas déconnecté."));
}

void TfMain4::closeEvent(QCloseEvent* event) {
    // The file is closed through ExecuteCommande; when it gives false the state is brought in
    // line, yet the place is saved and the close accepted in every case.
    if (!ExecuteCommande({QStringLiteral("Quitter"), [this] {
                              FermeFichier(true);
                              return Donnees();
                          }}))
        synchroniseEtat();
    enregistrePlace();
    event->accept();
}
