// The import wizard's layout: the three steps, the status bar and the buttons.
#include "exchange/AssistantImport.h"

#include "accounts/LibComptes.h"
#include "base/Aide.h"
#include "base/Formulaire.h"
#include "dossier/Dossier.h"
#include "exchange/ImportQIF.h"
#include "exchange/ModeleImport.h"
#include "lists/LibDevises.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// An italic note indented 20 pixels, with 4 pixels below it, placed under an option's check box.
QLabel* note(const QString& contenu, const char* nom) {
    QLabel* l = Libelle(contenu, {.nom = nom});
    l->setContentsMargins(20, 0, 0, 4);
    QFont police = l->font();
    police.setItalic(true);
    l->setFont(police);
    return l;
}

// An empty combo box carrying the object name; callers fill its items.
QComboBox* liste(const char* nom) {
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(nom));
    return c;
}

} // namespace

// m_import is built from the file in the initialiser list, before the body, where creeEtape3 hands
// its tables to the grid model.
TfImportFichier::TfImportFichier(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfAncModale(parent), m_dossier(dossier), m_import(dossier) {
    setObjectName(QStringLiteral("fImportFichier"));
    setWindowTitle(QStringLiteral("Importer un fichier"));
    // Removes the fixed-size hint so the wizard can be resized, as showEvent expects.
    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);

    auto* principal = new QVBoxLayout(this);
    auto* entete = new QHBoxLayout;
    m_lTitreEtape = Libelle(QString(), {.nom = "lTitreEtape"});
    QFont gras = m_lTitreEtape->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.2);
    m_lTitreEtape->setFont(gras);
    m_lNumeroEtape = Libelle(QString(), {.nom = "lNumeroEtape"});
    entete->addWidget(m_lTitreEtape, 1);
    entete->addWidget(m_lNumeroEtape);
    principal->addLayout(entete);

    // The steps are added in order, so montreEtape's index 0, 1 and 2 picks step 1, 2 and 3.
    m_pcEtapes = new QStackedWidget;
    m_pcEtapes->setObjectName(QStringLiteral("pcEtapes"));
    m_pcEtapes->addWidget(creeEtape1());
    m_pcEtapes->addWidget(creeEtape2());
    m_pcEtapes->addWidget(creeEtape3());
    principal->addWidget(m_pcEtapes, 1);
    principal->addWidget(creeBas());

    // Initial values.
    for (const Compte& c : dossier.dmComptes().ListeComptes())
        m_cbCompteDestination->addItem(c.libelleCompte, c.codeCompte);
    for (const Devise& d : dossier.dmDevises().ListeDevises())
        m_cbDevise->addItem(d.libelleDevise, d.codeDevise);
    // When codeCompte is not among the accounts, findData gives -1 and no account is selected.
    // compteDestinationChoisi is called by hand because a programmatic change does not emit
    // activated, and the connection made afterwards reacts only to the user's choices.
    m_cbCompteDestination->setCurrentIndex(m_cbCompteDestination->findData(codeCompte));
    compteDestinationChoisi();
    connect(m_cbCompteDestination, &QComboBox::activated, this, &TfImportFichier::compteDestinationChoisi);
    // The locale's decimal point is kept when it is "." and otherwise becomes ","; a thousands
    // separator other than "." or ",", such as a non-breaking space, becomes a plain space.
    const QString decimal = QLocale().decimalPoint();
    m_cbSeparateurDecimal->setCurrentText(decimal == QLatin1String(".") ? decimal : QStringLiteral(","));
    const QString milliers = QLocale().groupSeparator();
    m_cbSeparateurMilliers->setCurrentText(
        milliers == QLatin1String(".") || milliers == QLatin1String(",") ? milliers : QStringLiteral(" "));
    // The date combo is editable, so this text is shown even when the list lacks it.
    m_cbFormatDate->setCurrentText(QStringLiteral("DD/MM/YYYY"));
    montreEtape(0);
}

TfImportFichier::~TfImportFichier() = default;

QWidget* TfImportFichier::creeEtape1() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsEtape1"));
    auto* colonnes = new QVBoxLayout(page);
    colonnes->setContentsMargins(0, 0, 0, 0);

    m_gbTypeFichier = new QGroupBox(QStringLiteral("Type de fichier à importer"));
    m_gbTypeFichier->setObjectName(QStringLiteral("gbTypeFichier"));
    auto* types = new QHBoxLayout(m_gbTypeFichier);
    m_rbQIF = new QRadioButton(QStringLiteral("Fichier QIF"));
    m_rbQIF->setObjectName(QStringLiteral("rbQIF"));
    m_rbOFX = new QRadioButton(QStringLiteral("Fichier OFX"));
    m_rbOFX->setObjectName(QStringLiteral("rbOFX"));
    // QIF is chosen by default. Only the OFX button is connected, so basculeType receives true
    // when OFX is picked and false when QIF is picked.
    m_rbQIF->setChecked(true);
    types->addWidget(m_rbQIF);
    types->addWidget(m_rbOFX);
    types->addStretch(1);
    connect(m_rbOFX, &QRadioButton::toggled, this, &TfImportFichier::basculeType);

    m_gbFichier = new QGroupBox(QStringLiteral("Fichier"));
    m_gbFichier->setObjectName(QStringLiteral("gbFichier"));
    auto* champs = new QGridLayout(m_gbFichier);
    m_eNomFichier = new QLineEdit;
    m_eNomFichier->setObjectName(QStringLiteral("eNomFichier"));
    // Read-only: the name is filled only through the Parcourir button.
    m_eNomFichier->setReadOnly(true);
    m_bParcourir = new QPushButton(QStringLiteral("&Parcourir..."));
    m_bParcourir->setObjectName(QStringLiteral("bParcourir"));
    connect(m_bParcourir, &QPushButton::clicked, this, &TfImportFichier::parcourir);
    m_cbCompteSource = liste("cbCompteSource");
    m_cbCompteDestination = liste("cbCompteDestination");
    m_cbDevise = liste("cbDevise");
    m_cbSeparateurDecimal = liste("cbSeparateurDecimal");
    m_cbSeparateurDecimal->addItems({QStringLiteral("."), QStringLiteral(",")});
    m_cbSeparateurMilliers = liste("cbSeparateurMilliers");
    m_cbSeparateurMilliers->addItems({QStringLiteral("."), QStringLiteral(","), QStringLiteral(" ")});
    m_cbFormatDate = liste("cbFormatDate");
    // Formats the user types are used as they stand but never added to the list.
    m_cbFormatDate->setEditable(true);
    m_cbFormatDate->setInsertPolicy(QComboBox::NoInsert);
    m_cbFormatDate->addItems(FormatsDateQIF());
    // Labels sit in column 0, the fields in columns 1 to 3 and the browse button in column 4; only
    // columns 1 and 3 stretch.
    champs->addWidget(LibelleChamp(QStringLiteral("&Nom du fichier à importer:"), m_eNomFichier), 0, 0);
    champs->addWidget(m_eNomFichier, 0, 1, 1, 3);
    champs->addWidget(m_bParcourir, 0, 4);
    champs->addWidget(LibelleChamp(QStringLiteral("Compte &source:"), m_cbCompteSource), 1, 0);
    champs->addWidget(m_cbCompteSource, 1, 1, 1, 3);
    champs->addWidget(LibelleChamp(QStringLiteral("Compte &destination:"), m_cbCompteDestination), 2, 0);
    champs->addWidget(m_cbCompteDestination, 2, 1);
    champs->addWidget(LibelleChamp(QStringLiteral("&Devise:"), m_cbDevise), 2, 2);
    champs->addWidget(m_cbDevise, 2, 3);
    champs->addWidget(LibelleChamp(QStringLiteral("Séparateur &décimal:"), m_cbSeparateurDecimal), 3, 0);
    champs->addWidget(m_cbSeparateurDecimal, 3, 1);
    champs->addWidget(LibelleChamp(QStringLiteral("Séparateur des &milliers:"), m_cbSeparateurMilliers), 3,
                      2);
    champs->addWidget(m_cbSeparateurMilliers, 3, 3);
    champs->addWidget(LibelleChamp(QStringLiteral("&Format des dates:"), m_cbFormatDate), 4, 0);
    champs->addWidget(m_cbFormatDate, 4, 1);
    champs->setColumnStretch(1, 1);
    champs->setColumnStretch(3, 1);

    m_gbOptions = new QGroupBox(QStringLiteral("Options"));
    m_gbOptions->setObjectName(QStringLiteral("gbOptions"));
    auto* options = new QGridLayout(m_gbOptions);
    // Puts the check box at (ligne, colonne) with its note on the row below, so the boxes use rows
    // 0 and 2 and the notes rows 1 and 3. The note's pointer is stored only when noteCreee is not
    // null.
    const auto option = [&](const QString& libelleCase, const char* nom, bool coche, const QString& texteNote,
                            const char* nomNote, int ligne, int colonne, QLabel** noteCreee) {
        auto* cb = new QCheckBox(libelleCase);
        cb->setObjectName(QLatin1String(nom));
        cb->setChecked(coche);
        QLabel* n = note(texteNote, nomNote);
        options->addWidget(cb, ligne, colonne);
        options->addWidget(n, ligne + 1, colonne);
        if (noteCreee)
            *noteCreee = n;
        return cb;
    };
    m_cbImporterTiers =
        option(QStringLiteral("Importer les tiers"), "cbImporterTiers", false,
               QStringLiteral("Cocher la case pour créer les tiers du fichier dans la liste des tiers"),
               "lNoteTiers", 0, 0, nullptr);
    m_cbImporterCategories = option(QStringLiteral("Importer les catégories"), "cbImporterCategories", true,
                                    QStringLiteral("Les catégories inexistantes du fichier seront créées"),
                                    "lNoteCategories", 0, 1, &m_lNoteCategories);
    m_cbControleStrict =
        option(QStringLiteral("&Contrôle strict du format du fichier QIF (recommandé)"), "cbControleStrict",
               true, QStringLiteral("Décocher cette case si vous rencontrez des problèmes d'importation"),
               "lNoteControle", 2, 0, &m_lNoteControle);
    m_cbInverser =
        option(QStringLiteral("Inverser les colonnes Tiers et Mode de paiement"), "cbInverser", false,
               QStringLiteral("Cocher la case pour intervertir l'alimentation de ces 2 colonnes"),
               "lNoteInverser", 2, 1, &m_lNoteInverser);

    // A fixed-width, unwrapped, read-only preview at least 160 pixels high.
    m_mmApercu = new QPlainTextEdit;
    m_mmApercu->setObjectName(QStringLiteral("mmApercu"));
    m_mmApercu->setReadOnly(true);
    m_mmApercu->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_mmApercu->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_mmApercu->setMinimumHeight(160);

    colonnes->addWidget(m_gbTypeFichier);
    colonnes->addWidget(m_gbFichier);
    colonnes->addWidget(m_gbOptions);
    colonnes->addWidget(Libelle(QStringLiteral("Aperçu du fichier à importer:")));
    colonnes->addWidget(m_mmApercu, 1);
    // Called by hand once every option widget exists, since setting QIF checked above ran before
    // the connection was made.
    basculeType(false);
    return page;
}

QWidget* TfImportFichier::creeEtape2() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsEtape2"));
    auto* lignes = new QVBoxLayout(page);
    lignes->addWidget(
        Libelle(QStringLiteral("Comment souhaitez-vous importer les opérations ?"), {.nom = "lQuestion"}));
    lignes->addSpacing(8);
    m_rbRapprocher = new QRadioButton(QStringLiteral(
        "Je souhaite rapprocher les opérations du compte sélectionné avec les opérations importées"));
    m_rbRapprocher->setObjectName(QStringLiteral("rbRapprocher"));
    m_rbRapprocher->setChecked(true);
    lignes->addWidget(m_rbRapprocher);
    // Each string becomes its own label indented 24 pixels, so the texts keep the line breaks
    // given here.
    const auto explication = [&](std::initializer_list<const char*> textes) {
        for (const char* t : textes) {
            QLabel* l = Libelle(QString::fromUtf8(t));
            l->setContentsMargins(24, 0, 0, 0);
            lignes->addWidget(l);
        }
    };
    explication({"Sélectionner cette option pour rapprocher automatiquement les opérations  du compte "
                 "sélectionné avec les opérations",
                 "importées. Les opérations enregistrées dans le compte sélectionné de même montant et à la "
                 "même date que les",
                 "opérations importées seront pointées.",
                 "Les opérations importées qui n'ont pas de correspondance dans le compte sélectionné seront "
                 "créées et pointées."});
    lignes->addSpacing(6);
    explication({"Indiquer ci dessous l'écart toléré sur la date lors de la comparaison des opérations "
                 "importées et celles déjà présentes",
                 "dans le compte sélectionné :"});
    auto* tolerance = new QHBoxLayout;
    tolerance->setContentsMargins(24, 0, 0, 0);
    m_seTolerance = new QSpinBox;
    m_seTolerance->setObjectName(QStringLiteral("seTolerance"));
    // The tolerance is 0 to 99 days, 3 by default.
    m_seTolerance->setRange(0, 99);
    m_seTolerance->setValue(3);
    tolerance->addWidget(LibelleChamp(QStringLiteral("Ecart de tolérance (+/-) :"), m_seTolerance));
    tolerance->addWidget(m_seTolerance);
    tolerance->addWidget(Libelle(QStringLiteral("jours")));
    tolerance->addStretch(1);
    lignes->addLayout(tolerance);
    lignes->addSpacing(16);
    m_rbCreer = new QRadioButton(QStringLiteral("Je souhaite créer les opérations importées dans le compte "
                                                "sélectionné sans les rapprocher des opérations "
                                                "existantes"));
    m_rbCreer->setObjectName(QStringLiteral("rbCreer"));
    lignes->addWidget(m_rbCreer);
    explication(
        {"Sélectionner cette option pour créer les opérations importées comme étant de nouvelles "
         "opérations à enregistrer dans",
         "le compte sélectionné. Si des opérations similaires existent déjà dans le compte, elle seront "
         "dupliquées."});
    // The spin box is enabled only while reconciliation is chosen; both start enabled, so no
    // initial call is needed. The two radio buttons share the page as parent and exclude each
    // other.
    connect(m_rbRapprocher, &QRadioButton::toggled, m_seTolerance, &QWidget::setEnabled);
    lignes->addStretch(1);
    return page;
}

QWidget* TfImportFichier::creeEtape3() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsEtape3"));
    auto* lignes = new QVBoxLayout(page);
    lignes->setContentsMargins(0, 0, 0, 0);
    auto* compte = new QHBoxLayout;
    compte->addWidget(Libelle(QStringLiteral("Compte:")));
    m_lCompte = Libelle(QString(), {.nom = "lCompte"});
    QFont gras = m_lCompte->font();
    gras.setBold(true);
    m_lCompte->setFont(gras);
    compte->addWidget(m_lCompte, 1);
    m_lNombreOperations = Libelle(QString(), {.nom = "lNombreOperations"});
    compte->addWidget(m_lNombreOperations);
    lignes->addLayout(compte);
    lignes->addWidget(
        Libelle(QStringLiteral("Sélectionner les opérations à importer en cochant la case ci dessous. "
                               "Cocher les opérations à rapprocher dans la case de droite."),
                {.nom = "lNote"}));

    // The model reads the import's tables and is owned by the dialog.
    m_modele = new TModeleImport(m_import.tables(), this);
    m_cxgImport = new TGrilleImport;
    m_cxgImport->setObjectName(QStringLiteral("cxgImport"));
    m_cxgImport->setModel(m_modele);
    lignes->addWidget(m_cxgImport, 1);

    auto* bas = new QHBoxLayout;
    m_lLegende =
        Libelle(QStringLiteral("Opérations rapprochées avec les opérations importées"), {.nom = "lLegende"});
    // Auto-fill is needed for the Window colour, the model's reconciliation colour, to show behind
    // the legend.
    m_lLegende->setAutoFillBackground(true);
    QPalette palette = m_lLegende->palette();
    palette.setColor(QPalette::Window, TModeleImport::CouleurRapprochement());
    m_lLegende->setPalette(palette);
    m_lLegende->setContentsMargins(6, 2, 6, 2);
    m_cbPointer = new QCheckBox(QStringLiteral("Pointer les opérations importées"));
    m_cbPointer->setObjectName(QStringLiteral("cbPointer"));
    // Each button captures its selection by value and applies it to the model when clicked.
    const auto bouton = [&](const QString& titre, const char* nom, TablesImport::Selection selection) {
        auto* b = new QPushButton(titre);
        b->setObjectName(QLatin1String(nom));
        connect(b, &QPushButton::clicked, this, [this, selection] { m_modele->Selectionne(selection); });
        return b;
    };
    m_bToutSelectionner =
        bouton(QStringLiteral("Tout sélectionner"), "bToutSelectionner", TablesImport::Selection::Tout);
    m_bInverser =
        bouton(QStringLiteral("Inverser la sélection"), "bInverser", TablesImport::Selection::Inverse);
    m_bToutDeselectionner =
        bouton(QStringLiteral("Tout désélectionner"), "bToutDeselectionner", TablesImport::Selection::Rien);
    bas->addWidget(m_bToutSelectionner);
    bas->addWidget(m_bInverser);
    bas->addWidget(m_bToutDeselectionner);
    bas->addStretch(1);
    bas->addWidget(m_cbPointer);
    bas->addWidget(m_lLegende);
    lignes->addLayout(bas);
    return page;
}

QWidget* TfImportFichier::creeBas() {
    auto* bas = new QWidget;
    auto* lignes = new QVBoxLayout(bas);
    lignes->setContentsMargins(0, 0, 0, 0);
    auto* boutons = new QHBoxLayout;
    const auto bouton = [&](const QString& titre, const char* nom) {
        auto* b = new QPushButton(titre);
        b->setObjectName(QLatin1String(nom));
        return b;
    };
    m_bAide = bouton(QStringLiteral("Aide"), "bAide");
    m_bPrecedent = bouton(QStringLiteral("< Précédent"), "bPrecedent");
    m_bSuivant = bouton(QStringLiteral("Suivant >"), "bSuivant");
    // The default button, so Enter moves to the next step.
    m_bSuivant->setDefault(true);
    m_bAnnuler = bouton(QStringLiteral("Annuler"), "bAnnuler");
    connect(m_bAide, &QPushButton::clicked, this,
            [] { AfficheAidePage(QStringLiteral("OperationsImporter")); });
    connect(m_bPrecedent, &QPushButton::clicked, this, &TfImportFichier::Precedent);
    connect(m_bSuivant, &QPushButton::clicked, this, &TfImportFichier::Suivant);
    // Goes through the reject override, which only raises the cancel flag while work is running.
    connect(m_bAnnuler, &QPushButton::clicked, this, &TfImportFichier::reject);
    boutons->addWidget(m_bAide);
    boutons->addStretch(1);
    boutons->addWidget(m_bPrecedent);
    boutons->addWidget(m_bSuivant);
    boutons->addSpacing(12);
    boutons->addWidget(m_bAnnuler);
    lignes->addLayout(boutons);

    auto* barre = new QStatusBar;
    barre->setObjectName(QStringLiteral("sbEtat"));
    // No size grip in this bar, whose extra labels hold the progress and the status.
    barre->setSizeGripEnabled(false);
    auto* lPanneau0 = Libelle(QString(), {.nom = "lPanneau0"});
    m_pbProgression = new QProgressBar;
    m_pbProgression->setObjectName(QStringLiteral("pbProgression"));
    m_pbProgression->setFixedWidth(220);
    m_pbProgression->setTextVisible(false);
    // Hidden until a long operation shows it.
    m_pbProgression->hide();
    m_lStatut = Libelle(QString(), {.nom = "lStatut"});
    barre->addWidget(lPanneau0);
    barre->addWidget(m_pbProgression);
    barre->addWidget(m_lStatut, 1);
    lignes->addWidget(barre);
    return bas;
}

// Every time it is shown, the wizard grows to at least 1100 × 740 pixels and is centred on its
// screen's available area, or on the primary screen's when it has none.
void TfImportFichier::showEvent(QShowEvent* event) {
    // Unlike the other dialogs the wizard may be resized: its grid can be long.
    resize(std::max(width(), 1100), std::max(height(), 740));
    if (const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect cadre = frameGeometry();
        cadre.moveCenter(ecran->availableGeometry().center());
        move(cadre.topLeft());
    }
    QDialog::showEvent(event);
}

// While busy the window cannot close: the request only sets m_annulation and the event is ignored.
void TfImportFichier::closeEvent(QCloseEvent* event) {
    if (m_occupe) {
        m_annulation = true;
        event->ignore();
        return;
    }
    TfAncModale::closeEvent(event);
}

// Escape and Annuler behave like closing: while busy they only set m_annulation and the dialog
// stays open.
void TfImportFichier::reject() {
    if (m_occupe) {
        m_annulation = true;
        return;
    }
    TfAncModale::reject();
}
