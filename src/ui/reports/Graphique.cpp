/*
 * Shows, prints and saves a chart with a side panel for its type, labels, legend, 3D, the ticked
 * items and their colours, and how many horizontal points a page holds. demarre and Recharge call
 * lit under an hourglass and then redraw. fixeTable takes the chart lines and items, keeps earlier
 * ticks and colours by key, collects the distinct abscissae and refills the allowed types.
 * redessine is the one place the chart is rebuilt: it reads the list's ticks and colours, builds
 * the series, sizes the page bar and, when asked, fills the legend grid under the chart. Every
 * panel control triggers it, and bulk changes block signals and redraw once.
 */
#include "reports/Graphique.h"

#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "base/Repondeur.h"
#include "base/Sablier.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Item data roles in the list: the item's key and its colour, stored beside its text.
constexpr int kRoleCle = Qt::UserRole;
constexpr int kRoleCouleur = Qt::UserRole + 1;
// Top of the points-per-page bar and also its starting value, so up to 120 points show on one page
// at first.
constexpr int kPointsMaximum = 120;
constexpr int kLargeurPanneau = 250;
// The legend grid under the chart has five columns.
constexpr int kColonnesLegende = 5;
// Amounts are kept to the cent: anything smaller is what is left of adding them.
constexpr double kZero = 0.005;

const QString kTitreEnregistrer = QStringLiteral("Enregistrer le graphique");

QPushButton* bouton(const QString& texte, const char* nom) {
    auto* b = new QPushButton(texte);
    b->setObjectName(QLatin1String(nom));
    b->setAutoDefault(false);
    return b;
}

QComboBox* liste(const char* nom, const QStringList& textes) {
    auto* l = new QComboBox;
    l->setObjectName(QLatin1String(nom));
    l->addItems(textes);
    return l;
}

// Each component is drawn from 0 to 253, so pure white is never produced.
QColor couleurAuHasard() {
    QRandomGenerator* hasard = QRandomGenerator::global();
    return QColor(hasard->bounded(254), hasard->bounded(254), hasard->bounded(254));
}

// A 12×12 solid square used as an item's colour icon.
QIcon pastille(const QColor& couleur) {
    QPixmap image(12, 12);
    image.fill(couleur);
    return QIcon(image);
}

} // namespace

TfGraphique::TfGraphique(const QString& caption, const QString& titre, const QString& periode,
                         QWidget* parent)
    : TfAncModale(parent), m_titre(titre), m_periode(periode), m_zone(new QWidget(this)),
      m_vue(CreeVueGraphique(new QChart, m_zone)), m_lgLegende(new QWidget(m_zone)),
      m_sbPage(new QScrollBar(Qt::Horizontal, this)), m_cbType(liste("cbType", {})),
      m_cbEtiquettes(
          liste("cbEtiquettes", {QStringLiteral("Aucune"), QStringLiteral("Pourcentage"),
                                 QStringLiteral("Montant"), QStringLiteral("Libellé"),
                                 QStringLiteral("Libellé et pourcentage"), QStringLiteral("Légende")})),
      m_cbLegende(
          liste("cbLegende", {QStringLiteral("Aucune légende"), QStringLiteral("A droite du graphique"),
                              QStringLiteral("En dessous du graphique")})),
      m_cb3D(new QCheckBox(QStringLiteral("Afficher en 3D"))), m_cases(new QVBoxLayout),
      m_clbElements(new QListWidget), m_sbPoints(new QScrollBar(Qt::Horizontal)), m_lPoints(new QLabel),
      m_bPleinEcran(bouton(QStringLiteral("Plein écran"), "bPleinEcran")) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    m_vue->setObjectName(QStringLiteral("cGraphique"));
    // The chart's own legend keeps to one row below it and cuts the names: under the chart, the
    // legend is a grid of whole names instead.
    m_lgLegende->setObjectName(QStringLiteral("lgLegende"));
    m_lgLegende->setVisible(false);
    // The area fills with the palette's base colour, which matters because printing and saving
    // render this widget.
    m_zone->setAutoFillBackground(true);
    m_zone->setBackgroundRole(QPalette::Base);
    auto* zone = new QVBoxLayout(m_zone);
    zone->setContentsMargins(0, 0, 0, 4);
    zone->addWidget(m_vue, 1);
    zone->addWidget(m_lgLegende);
    m_sbPage->setObjectName(QStringLiteral("sbPage"));
    m_sbPage->setToolTip(QStringLiteral("Page de points affichée"));
    // The page bar shows only once redessine counts more than one page.
    m_sbPage->setVisible(false);
    // construitPanneau sets the panel's defaults and connections before the layouts below add the
    // widgets.
    construitPanneau();

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(m_zone, 1);
    gauche->addWidget(m_sbPage);
    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche, 1);
    auto* panneau = new QWidget;
    // The panel keeps a fixed width, while the chart column takes all extra space (stretch 1).
    panneau->setMinimumWidth(kLargeurPanneau);
    panneau->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* colonne = new QVBoxLayout(panneau);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* formulaire = new QFormLayout;
    formulaire->addRow(LibelleChamp(QStringLiteral("Type:"), m_cbType), m_cbType);
    formulaire->addRow(LibelleChamp(QStringLiteral("Etiquettes:"), m_cbEtiquettes), m_cbEtiquettes);
    formulaire->addRow(LibelleChamp(QStringLiteral("Légende:"), m_cbLegende), m_cbLegende);
    colonne->addLayout(formulaire);
    colonne->addWidget(m_cb3D);
    colonne->addLayout(m_cases);
    colonne->addWidget(m_clbElements, 1);
    auto* bTout = bouton(QStringLiteral("Tout sélectionner"), "bToutSelectionner");
    auto* bRien = bouton(QStringLiteral("Tout désélectionner"), "bToutDeselectionner");
    auto* bInverser = bouton(QStringLiteral("Inverser la sélection"), "bInverserSelection");
    auto* bCouleur = bouton(QStringLiteral("Modifier la couleur..."), "bModifierCouleur");
    for (QPushButton* b : {bTout, bRien, bInverser, bCouleur})
        colonne->addWidget(b);
    auto* lignePoints = new QHBoxLayout;
    lignePoints->addWidget(LibelleChamp(QStringLiteral("Points par page:"), m_sbPoints));
    lignePoints->addWidget(m_lPoints);
    colonne->addLayout(lignePoints);
    colonne->addWidget(m_sbPoints);
    haut->addWidget(panneau);

    auto* bas = new QHBoxLayout;
    auto* bImprimer = bouton(QStringLiteral("Imprimer"), "bImprimer");
    auto* bEnregistrer = bouton(QStringLiteral("Enregistrer sous..."), "bEnregistrer");
    auto* bFermer = bouton(QStringLiteral("Fermer"), "bFermer");
    bas->addWidget(bImprimer);
    bas->addWidget(bEnregistrer);
    bas->addStretch(1);
    bas->addWidget(m_bPleinEcran);
    bas->addWidget(bFermer);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(haut, 1);
    disposition->addLayout(bas);

    connect(bTout, &QPushButton::clicked, this, &TfGraphique::toutSelectionner);
    connect(bRien, &QPushButton::clicked, this, &TfGraphique::toutDeselectionner);
    connect(bInverser, &QPushButton::clicked, this, &TfGraphique::inverseSelection);
    connect(bCouleur, &QPushButton::clicked, this, &TfGraphique::modifieCouleur);
    connect(bImprimer, &QPushButton::clicked, this, &TfGraphique::imprime);
    connect(bEnregistrer, &QPushButton::clicked, this, &TfGraphique::enregistreSous);
    connect(m_bPleinEcran, &QPushButton::clicked, this, &TfGraphique::basculePleinEcran);
    // Close rejects the dialog.
    connect(bFermer, &QPushButton::clicked, this, &QDialog::reject);
}

void TfGraphique::construitPanneau() {
    // The legend starts on the right and 3D starts ticked; the points bar ranges from 1 to 120 and
    // starts at 120.
    m_cbLegende->setCurrentIndex(int(LegendeGraphique::ADroite));
    m_cb3D->setObjectName(QStringLiteral("cb3D"));
    m_cb3D->setChecked(true);
    m_clbElements->setObjectName(QStringLiteral("clbElements"));
    m_sbPoints->setObjectName(QStringLiteral("sbPoints"));
    m_sbPoints->setToolTip(QStringLiteral("Régler le nombre de points affichés sur l'axe horizontal"));
    m_sbPoints->setRange(1, kPointsMaximum);
    m_sbPoints->setValue(kPointsMaximum);
    m_lPoints->setObjectName(QStringLiteral("lPoints"));
    m_lPoints->setText(QString::number(kPointsMaximum));
    // Every panel control redraws on change, including the page bar; redessine blocks that bar's
    // signals while it resizes its range, so the redraw does not loop.
    const auto redessiner = [this] { redessine(); };
    for (QComboBox* l : {m_cbType, m_cbEtiquettes, m_cbLegende})
        connect(l, &QComboBox::currentIndexChanged, this, redessiner);
    connect(m_cb3D, &QCheckBox::toggled, this, redessiner);
    connect(m_clbElements, &QListWidget::itemChanged, this, redessiner);
    connect(m_sbPage, &QScrollBar::valueChanged, this, redessiner);
    connect(m_sbPoints, &QScrollBar::valueChanged, this, [this](int points) {
        m_lPoints->setText(QString::number(points));
        redessine();
    });
}

// Adds an extra check box under the panel's options; it starts ticked and redraws when toggled.
QCheckBox* TfGraphique::ajouteCase(const QString& texte, const char* nom) {
    auto* c = new QCheckBox(texte);
    c->setObjectName(QLatin1String(nom));
    c->setChecked(true);
    m_cases->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this] { redessine(); });
    return c;
}

// Reads the data under an hourglass that ends before the redraw; m_lectures counts the reads.
void TfGraphique::demarre() {
    {
        SablierActif sablier;
        lit();
        ++m_lectures;
    }
    redessine();
}

void TfGraphique::Recharge(Donnees quoi) {
    // Does nothing unless the changed data overlaps what this chart reads, tested bitwise on the
    // two Donnees values.
    if (!(quoi & donneesLues()))
        return;
    // The reload runs as a command titled like the window; only a successful outcome redraws.
    const IssueCommande issue = ExecuteCommande({windowTitle(), [this] {
                                                     SablierActif sablier;
                                                     lit();
                                                     ++m_lectures;
                                                     return Donnees{};
                                                 }});
    if (issue)
        redessine();
}

void TfGraphique::fixeTable(QList<LigneGraphique> lignes, const QList<ElementGraphique>& elements,
                            bool unePeriode) {
    // Ticks and colours of the items already listed stay as the user left them.
    QHash<int, std::pair<Qt::CheckState, QColor>> anciens;
    // The list is snapshotted by key before it is cleared, so an item that returns under the same
    // key keeps its tick and colour, while new keys start ticked with a random colour.
    for (int i = 0; i < m_clbElements->count(); ++i) {
        const QListWidgetItem* e = m_clbElements->item(i);
        anciens.insert(e->data(kRoleCle).toInt(), {e->checkState(), e->data(kRoleCouleur).value<QColor>()});
    }
    // Blocked so rebuilding the list fires no itemChanged, and so no redraw, per item.
    const QSignalBlocker bloque(m_clbElements);
    m_clbElements->clear();
    for (const ElementGraphique& e : elements) {
        auto* element = new QListWidgetItem(e.libelle, m_clbElements);
        element->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        element->setData(kRoleCle, e.cle);
        const auto ancien = anciens.constFind(e.cle);
        element->setCheckState(ancien != anciens.cend() ? ancien->first : Qt::Checked);
        fixeCouleur(element, ancien != anciens.cend() ? ancien->second : couleurAuHasard());
    }
    // The first item becomes current so the colour button has a target.
    if (m_clbElements->count() > 0)
        m_clbElements->setCurrentRow(0);
    m_lignes = std::move(lignes);
    m_abscisses.clear();
    // Distinct abscissae in order of first appearance: points A, B, A, C give A, B, C.
    QSet<QString> vues;
    for (const LigneGraphique& l : std::as_const(m_lignes))
        if (!vues.contains(l.point)) {
            vues.insert(l.point);
            m_abscisses << l.point;
        }
    m_unePeriode = unePeriode;
    remplitTypes();
}

void TfGraphique::remplitTypes() {
    // The previous type is looked up by its code in the new list; when it is absent, findData's −1
    // is raised to 0, the first type.
    const QVariant avant = m_cbType->currentData();
    QList<TypeGraphique> types;
    // A single period offers only vertical bars, horizontal bars and pie; several periods offer
    // each code from Courbes to BarresHorizontalesEmpilees100 inclusive.
    if (m_unePeriode)
        types = {TypeGraphique::BarresVerticales, TypeGraphique::BarresHorizontales, TypeGraphique::Secteurs};
    else
        for (int code = int(TypeGraphique::Courbes);
             code <= int(TypeGraphique::BarresHorizontalesEmpilees100); ++code)
            types << TypeGraphique(code);
    const QSignalBlocker bloque(m_cbType);
    m_cbType->clear();
    for (TypeGraphique t : std::as_const(types))
        m_cbType->addItem(LibelleTypeGraphique(t), int(t));
    m_cbType->setCurrentIndex(std::max(0, m_cbType->findData(avant)));
}

void TfGraphique::fixeCouleur(QListWidgetItem* element, const QColor& couleur) {
    // The colour is kept in the item's data for redraws and shown as its icon; changing the data
    // emits itemChanged, which redraws.
    element->setData(kRoleCouleur, couleur);
    element->setIcon(pastille(couleur));
}

OptionsGraphique TfGraphique::options() const {
    OptionsGraphique o;
    // The type comes from the combo item's code, but labels and legend map straight from the combo
    // index, so those lists' order must follow their enums.
    o.type = TypeGraphique(m_cbType->currentData().toInt());
    o.etiquettes = EtiquettesGraphique(m_cbEtiquettes->currentIndex());
    o.legende = LegendeGraphique(m_cbLegende->currentIndex());
    o.avec3D = m_cb3D->isChecked();
    o.titre = QStringList{m_titre, m_periode};
    o.pointsParPage = m_sbPoints->value();
    // First point shown = page × points per page, e.g. page 2 at 120 points starts at 240.
    o.premierPoint = m_sbPage->value() * o.pointsParPage;
    return o;
}

QChart* TfGraphique::graphique() const {
    return m_vue->chart();
}

void TfGraphique::redessine() {
    SablierActif sablier;
    struct Etat {
        bool coche;
        QColor couleur;
        QString libelle;
    };
    // Ticks, colours and labels by item key, read once from the list.
    QHash<int, Etat> etats;
    for (int i = 0; i < m_clbElements->count(); ++i) {
        const QListWidgetItem* e = m_clbElements->item(i);
        etats.insert(e->data(kRoleCle).toInt(),
                     {e->checkState() == Qt::Checked, e->data(kRoleCouleur).value<QColor>(), e->text()});
    }
    const bool masque = masqueNonMouvementes();
    QStringList abscisses;
    QList<SerieGraphique> series;
    if (m_unePeriode) {
        // One series, a point per ticked item in the item's colour.
        SerieGraphique serie;
        // A one-period series is named after the first line's point; an empty table still yields
        // one empty series.
        serie.nom = m_lignes.isEmpty() ? QString() : m_lignes.constFirst().point;
        for (const LigneGraphique& l : std::as_const(m_lignes)) {
            const auto etat = etats.constFind(l.cle);
            const double valeur = valeurPoint(l.valeur);
            // Lines whose key is not listed or is unticked are skipped; with the mask on, so are
            // values under half a cent.
            if (etat == etats.cend() || !etat->coche || (masque && std::abs(valeur) < kZero))
                continue;
            abscisses << etat->libelle;
            serie.valeurs << valeur;
            serie.couleursPoints << etat->couleur;
        }
        series << serie;
    } else {
        // A series per item; each one finished, the last included, stays when its item is ticked
        // and, when asked, when it moved.
        abscisses = m_abscisses;
        // The rank of each abscissa, used to place values in a series.
        QHash<QString, int> rangs;
        for (int i = 0; i < abscisses.size(); ++i)
            rangs.insert(abscisses.at(i), i);
        SerieGraphique courante;
        int cle = 0;
        bool ouverte = false;
        bool mouvementee = false;
        const auto termine = [&] {
            // A key missing from the list reads as unticked through the default Etat, so its
            // series is dropped.
            if (ouverte && etats.value(cle).coche && (!masque || mouvementee))
                series << courante;
            ouverte = false;
        };
        for (const LigneGraphique& l : std::as_const(m_lignes)) {
            // A new series starts whenever the key differs from the previous line's, holding zero
            // at every abscissa; lines of one key that are split by another key become separate
            // series.
            if (!ouverte || l.cle != cle) {
                termine();
                const Etat etat = etats.value(l.cle);
                courante =
                    SerieGraphique{etat.libelle, etat.couleur, QList<double>(abscisses.size(), 0.0), {}};
                cle = l.cle;
                ouverte = true;
                mouvementee = false;
            }
            const double valeur = valeurPoint(l.valeur);
            courante.valeurs[rangs.value(l.point)] = valeur;
            mouvementee = mouvementee || std::abs(valeur) >= kZero;
        }
        termine();
    }
    m_abscissesDessinees = abscisses;

    OptionsGraphique o = options();
    // Pages = ceiling of abscissae over points per page, at least one, and always one for a pie:
    // 250 abscissae at 120 per page give (250 + 119) / 120 = 3 pages, so scroll values run 0 to 2.
    const int pages = o.type == TypeGraphique::Secteurs
                          ? 1
                          : std::max(1, int((abscisses.size() + o.pointsParPage - 1) / o.pointsParPage));
    {
        // Signals are blocked so narrowing the range, which can clamp the value, does not call
        // redessine again.
        const QSignalBlocker bloque(m_sbPage);
        m_sbPage->setRange(0, pages - 1);
        m_sbPage->setPageStep(1);
        m_sbPage->setVisible(pages > 1);
    }
    // Recomputed after the range change, since the clamped page value may differ from the one
    // options() read.
    o.premierPoint = m_sbPage->value() * o.pointsParPage;
    const bool dessous = o.legende == LegendeGraphique::EnDessous;
    OptionsGraphique trace = o;
    // With the legend below, the chart is drawn without a legend of its own and the grid is filled
    // here instead.
    if (dessous)
        trace.legende = LegendeGraphique::Aucune;
    RemplaceGraphique(m_vue, CreeGraphique(abscisses, series, trace));
    if (dessous) {
        QList<PartGraphique> parts;
        if (m_unePeriode) {
            const SerieGraphique& serie = series.constFirst();
            // Outside a pie the grid lists only the current page's points: with 200 points, 120
            // per page and page 1, indices 120 to 199.
            const bool pagine = o.type != TypeGraphique::Secteurs;
            const int dernier = pagine ? std::min(int(abscisses.size()), o.premierPoint + o.pointsParPage)
                                       : int(abscisses.size());
            for (int i = pagine ? o.premierPoint : 0; i < dernier; ++i)
                parts << PartGraphique{abscisses.at(i), serie.valeurs.at(i), serie.couleursPoints.at(i)};
        } else {
            for (const SerieGraphique& s : std::as_const(series))
                parts << PartGraphique{s.nom, 0, s.couleur};
        }
        LegendeParts(m_lgLegende, parts, kColonnesLegende);
    }
    m_lgLegende->setVisible(dessous);
}

// Signals are blocked while the ticks change, then one redraw covers the whole list.
void TfGraphique::fixeCoches(Qt::CheckState (*etat)(Qt::CheckState)) {
    {
        const QSignalBlocker bloque(m_clbElements);
        for (int i = 0; i < m_clbElements->count(); ++i) {
            QListWidgetItem* e = m_clbElements->item(i);
            e->setCheckState(etat(e->checkState()));
        }
    }
    redessine();
}

void TfGraphique::toutSelectionner() {
    fixeCoches([](Qt::CheckState) { return Qt::Checked; });
}

void TfGraphique::toutDeselectionner() {
    fixeCoches([](Qt::CheckState) { return Qt::Unchecked; });
}

void TfGraphique::inverseSelection() {
    fixeCoches([](Qt::CheckState e) { return e == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
}

void TfGraphique::modifieCouleur() {
    QListWidgetItem* element = m_clbElements->currentItem();
    if (!element)
        return;
    // The dialog starts from the current item's colour; cancelling keeps it unchanged.
    QColorDialog dialogue(element->data(kRoleCouleur).value<QColor>(), this);
    dialogue.setObjectName(QStringLiteral("cdCouleur"));
    dialogue.setWindowTitle(QStringLiteral("Modifier la couleur"));
    if (Repondeur::execute(dialogue) != QDialog::Accepted)
        return;
    fixeCouleur(element, dialogue.currentColor());
}

void TfGraphique::imprime() {
    // High resolution and landscape by default; the print dialog can still change them.
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(windowTitle());
    imprimante.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialogue(&imprimante, this);
    dialogue.setObjectName(QStringLiteral("pdImprimer"));
    if (Repondeur::execute(dialogue) != QDialog::Accepted)
        return;
    QPainter peintre;
    if (!peintre.begin(&imprimante)) {
        MessageErreur(QStringLiteral("Imprimer"), QStringLiteral("Le graphique n'a pas pu être imprimé"),
                      QStringLiteral("L'imprimante n'est pas disponible ou a refusé l'impression."));
        return;
    }
    // Scales the chart area to fit the printable page while keeping its proportions: a 6000×4000
    // page and a 1000×800 area give min(6, 5) = 5.
    const QRect page = imprimante.pageLayout().paintRectPixels(imprimante.resolution());
    const double echelle =
        std::min(double(page.width()) / m_zone->width(), double(page.height()) / m_zone->height());
    peintre.scale(echelle, echelle);
    // Only the chart area and its legend grid are printed, not the panel.
    m_zone->render(&peintre);
}

void TfGraphique::enregistreSous() {
    DemandeFichier demande;
    demande.enregistrement = true;
    demande.titre = QStringLiteral("Enregistrer le graphique sous");
    demande.nomPropose = m_titre;
    demande.filtre =
        QStringLiteral("Fichiers Bitmap (*.bmp);;Fichiers PNG (*.png);;Fichiers vectoriels (*.svg)");
    demande.suffixe = QStringLiteral("svg");
    const QString chemin = Repondeur::demandeFichier(this, demande);
    if (!chemin.isEmpty())
        enregistre(chemin);
}

void TfGraphique::enregistre(const QString& chemin) {
    // The suffix is compared in lower case, so a name ending in .PNG counts as png.
    const QString suffixe = QFileInfo(chemin).suffix().toLower();
    if (suffixe != QLatin1String("bmp") && suffixe != QLatin1String("png") &&
        suffixe != QLatin1String("svg")) {
        MessageErreur(kTitreEnregistrer, QStringLiteral("Format non reconnu pour enregistrer le graphique"),
                      QStringLiteral("Choisissez l'un des formats proposés dans la liste déroulante"));
        return;
    }
    // QSaveFile writes aside and replaces the target only on commit, so a failed save leaves any
    // earlier file in place.
    QSaveFile fichier(chemin);
    bool ecrit = fichier.open(QIODevice::WriteOnly);
    const QSize taille = m_zone->size();
    // SVG renders the area as vectors at its on-screen size.
    if (ecrit && suffixe == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&fichier);
        svg.setSize(taille);
        svg.setViewBox(QRect(QPoint(), taille));
        svg.setTitle(windowTitle());
        QPainter peintre(&svg);
        m_zone->render(&peintre);
    } else if (ecrit) {
        // Bitmaps are filled white first, and the painter ends in its own block before the save,
        // so the image holds the finished drawing.
        QImage image(taille, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter peintre(&image);
            peintre.setRenderHint(QPainter::Antialiasing);
            m_zone->render(&peintre);
        }
        ecrit = image.save(&fichier, suffixe == QLatin1String("bmp") ? "BMP" : "PNG");
    }
    // One message covers a failed open, image save or commit, showing the file's error text.
    if (!ecrit || !fichier.commit())
        MessageErreur(kTitreEnregistrer, QStringLiteral("Le graphique n'a pas pu être enregistré"),
                      fichier.errorString());
}

void TfGraphique::basculePleinEcran() {
    // Toggles between maximized and normal, and relabels the button to match.
    m_pleinEcran = !m_pleinEcran;
    if (m_pleinEcran)
        showMaximized();
    else
        showNormal();
    m_bPleinEcran->setText(m_pleinEcran ? QStringLiteral("Réduire") : QStringLiteral("Plein écran"));
}

void TfGraphique::showEvent(QShowEvent* event) {
    // A resizable window, unlike the fixed-size dialogs of the base.
    if (!m_place) {
        m_place = true;
        // Falls back to the primary screen when the window has no screen yet; with neither, it
        // keeps its size.
        if (const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect zone = ecran->availableGeometry();
            resize(zone.size() * 0.8);
            QRect cadre = frameGeometry();
            cadre.moveCenter(zone.center());
            move(cadre.topLeft());
        }
    }
    QDialog::showEvent(event);
}
