/*
 * Creates or edits one task in a dialog: label, due date, a rich-text note with its own formatting
 * toolbars, and a finished check box. Toolbar actions and combos merge a character format into the
 * editor. In the other direction, the editor's format and cursor signals go through suitFormat and
 * suitAlignement, which set the buttons and combos to match the text at the cursor; signal
 * blockers keep that update from applying a format again. OK runs valide. valide builds a Tache
 * from the fields and saves it through a named command. It then either accepts the dialog or keeps
 * it open on the refused field.
 */
#include "tasks/DetailTache.h"

#include "base/Commande.h"
#include "base/EditeurDate.h"
#include "base/Formulaire.h"
#include "dossier/Dossier.h"
#include "tasks/LibTaches.h"
#include "tasks/VueNote.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Selects which pictogram iconeOutil draws.
enum class Outil { Couper, Copier, Coller, Annuler, Gras, Italique, Souligne, Gauche, Centre, Droite };

// The toolbar's pictograms, drawn on a 16-unit square.
QIcon iconeOutil(Outil outil) {
    // The pixmap is 32 pixels square and the painter is scaled by 2, so every shape below is
    // placed on a 16-unit square.
    QPixmap image(32, 32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const auto lettre = [&p](const QString& l, bool gras, bool italique, bool souligne) {
        QFont police(QStringLiteral("Sans Serif"));
        police.setPixelSize(12);
        police.setBold(gras);
        police.setItalic(italique);
        police.setUnderline(souligne);
        p.setFont(police);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, l);
    };
    const auto lignes = [&p](Qt::Alignment alignement) {
        for (int i = 0; i < 4; ++i) {
            // The four lines alternate between 12 and 8 units wide and sit 3 units apart, starting
            // at 3.5. Left lines start at 2, right lines end at 14, and centred lines sit around
            // 8. For example, an 8-wide line centred runs from 4 to 12.
            const double largeur = i % 2 ? 8 : 12;
            const double x = alignement == Qt::AlignLeft    ? 2
                             : alignement == Qt::AlignRight ? 14 - largeur
                                                            : 8 - largeur / 2;
            p.drawLine(QPointF(x, 3.5 + 3 * i), QPointF(x + largeur, 3.5 + 3 * i));
        }
    };
    switch (outil) {
    case Outil::Couper:
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(10, 10, 4, 4));
        p.drawLine(QPointF(5.5, 10.5), QPointF(11, 2));
        p.drawLine(QPointF(10.5, 10.5), QPointF(5, 2));
        break;
    case Outil::Copier:
        p.drawRect(QRectF(2, 2, 8, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 5, 8, 9));
        break;
    case Outil::Coller:
        p.drawRect(QRectF(3, 3, 10, 11));
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawRect(QRectF(6, 1.5, 4, 2.5));
        break;
    case Outil::Annuler:
        // Arc angles are in sixteenths of a degree. The arc starts at the top (90°) and sweeps
        // 200° clockwise, since the sweep is negative.
        p.drawArc(QRectF(3, 4, 10, 9), 90 * 16, -200 * 16);
        p.drawPolyline(QPolygonF({QPointF(4, 2), QPointF(7.5, 4.2), QPointF(5, 7.5)}));
        break;
    case Outil::Gras:
        lettre(QStringLiteral("G"), true, false, false);
        break;
    case Outil::Italique:
        lettre(QStringLiteral("I"), false, true, false);
        break;
    case Outil::Souligne:
        lettre(QStringLiteral("S"), false, false, true);
        break;
    case Outil::Gauche:
        lignes(Qt::AlignLeft);
        break;
    case Outil::Centre:
        lignes(Qt::AlignHCenter);
        break;
    case Outil::Droite:
        lignes(Qt::AlignRight);
        break;
    }
    // Painting is ended before the pixmap is turned into an icon.
    p.end();
    return QIcon(image);
}

struct CouleurNommee {
    const char* nom;
    QRgb valeur;
};

// The colour combo lists these entries in this order, showing each one's name.
const CouleurNommee kCouleurs[] = {
    {"Noir", 0x000000},        {"Bordeaux", 0x800000}, {"Vert", 0x008000},       {"Olive", 0x808000},
    {"Bleu marine", 0x000080}, {"Violet", 0x800080},   {"Sarcelle", 0x008080},   {"Gris", 0x808080},
    {"Argent", 0xC0C0C0},      {"Rouge", 0xFF0000},    {"Vert clair", 0x00FF00}, {"Jaune", 0xFFFF00},
    {"Bleu", 0x0000FF},        {"Fuchsia", 0xFF00FF},  {"Turquoise", 0x00FFFF},  {"Blanc", 0xFFFFFF},
};

// A 14-pixel swatch of the colour. Its gray border runs from 0 to 13, so the border lies inside
// the pixmap.
QIcon pastille(const QColor& couleur) {
    QPixmap image(14, 14);
    image.fill(couleur);
    QPainter p(&image);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 13, 13);
    return QIcon(image);
}

} // namespace

TfDetailTache::TfDetailTache(TdmDossier& dossier, int codeTache, QWidget* parent)
    : TfDialogueProprietes(parent), m_dossier(dossier), m_codeTache(codeTache) {
    setObjectName(QStringLiteral("fDetailTache"));
    // Any code of 0 or less means creation.
    const bool creation = codeTache <= 0;
    setWindowTitle(creation ? QStringLiteral("Nouvelle tâche planifiée")
                            : QStringLiteral("Détail d'une tâche planifiée"));

    auto* disposition = new QVBoxLayout(this);
    auto* champs = new QFormLayout;
    m_eLibelle = new QLineEdit;
    m_eLibelle->setObjectName(QStringLiteral("eLibelle"));
    m_eLibelle->setMaxLength(LONGUEUR_LIBELLE_TACHE);
    m_eLibelle->setMinimumWidth(320);
    champs->addRow(LibelleChamp(QStringLiteral("Libellé de la tâche:"), m_eLibelle), m_eLibelle);
    m_deDateEcheance = new TChampDate;
    m_deDateEcheance->setObjectName(QStringLiteral("deDateEcheance"));
    m_deDateEcheance->setMaximumWidth(130);
    champs->addRow(LibelleChamp(QStringLiteral("Date d'échéance:"), m_deDateEcheance), m_deDateEcheance);
    disposition->addLayout(champs);

    m_reNote = new TEditeurNote;
    m_reNote->setObjectName(QStringLiteral("reNote"));
    m_reNote->setMinimumSize(520, 240);
    // The toolbars are built after m_reNote exists, because creeBarreNote connects its actions to
    // the editor.
    disposition->addWidget(creeBarreNote());
    disposition->addWidget(m_reNote);

    m_cbTerminee = new QCheckBox(QStringLiteral("Tâche terminée"));
    m_cbTerminee->setObjectName(QStringLiteral("cbTerminee"));
    disposition->addWidget(m_cbTerminee);

    // OK calls valide instead of closing directly, so a refusal can keep the dialog open.
    disposition->addWidget(creeBoutons([this] { valide(); }));

    // If the code is not found, the fields stay empty.
    if (!creation)
        if (const std::optional<Tache> tache = m_dossier.dmTaches().RechercheTache(codeTache)) {
            m_eLibelle->setText(tache->libelleTache);
            m_deDateEcheance->setDate(tache->dateEcheance);
            m_cbTerminee->setChecked(tache->etatTache == TACHE_TERMINEE);
            ChargeNote(*m_reNote->document(), tache->commentaires);
        }
    // Loading the note must not count as a change the user made.
    m_reNote->document()->setModified(false);
    // The toolbars match the cursor's format from the moment the dialog opens.
    suitFormat(m_reNote->currentCharFormat());
    suitAlignement();
    m_eLibelle->setFocus();
}

QWidget* TfDetailTache::creeBarreNote() {
    auto* barre = new QWidget;
    auto* lignes = new QVBoxLayout(barre);
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(0);
    auto* outils = new QToolBar;
    outils->setObjectName(QStringLiteral("tbxNote"));
    outils->setIconSize(QSize(16, 16));
    auto* polices = new QToolBar;
    polices->setObjectName(QStringLiteral("tbxPolice"));
    lignes->addWidget(outils);
    lignes->addWidget(polices);

    // Each action is also added to the dialog. With the WidgetWithChildrenShortcut context, its
    // shortcut works anywhere inside the dialog but not outside it. The tooltip adds the shortcut
    // in the platform's own notation, for example "Gras (Ctrl+B)".
    const auto action = [this, outils](const char* nom, const QString& texte, Outil outil,
                                       const QKeySequence& raccourci = {}) {
        auto* a = new QAction(iconeOutil(outil), texte, this);
        a->setObjectName(QLatin1String(nom));
        a->setShortcut(raccourci);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setToolTip(raccourci.isEmpty() ? texte
                                          : texte + QStringLiteral(" (%1)").arg(
                                                        raccourci.toString(QKeySequence::NativeText)));
        addAction(a);
        outils->addAction(a);
        return a;
    };
    // Cut, copy, paste and undo go straight to the editor's own slots.
    connect(action("aCouper", QStringLiteral("Couper"), Outil::Couper), &QAction::triggered, m_reNote,
            &QTextEdit::cut);
    connect(action("aCopier", QStringLiteral("Copier"), Outil::Copier), &QAction::triggered, m_reNote,
            &QTextEdit::copy);
    connect(action("aColler", QStringLiteral("Coller"), Outil::Coller), &QAction::triggered, m_reNote,
            &QTextEdit::paste);
    connect(action("aAnnulerFrappe", QStringLiteral("Annuler"), Outil::Annuler), &QAction::triggered,
            m_reNote, &QTextEdit::undo);
    outils->addSeparator();
    m_aGras = action("aGras", QStringLiteral("Gras"), Outil::Gras, QKeySequence(Qt::CTRL | Qt::Key_B));
    m_aItalique =
        action("aItalique", QStringLiteral("Italique"), Outil::Italique, QKeySequence(Qt::CTRL | Qt::Key_I));
    m_aSouligne =
        action("aSouligne", QStringLiteral("Souligné"), Outil::Souligne, QKeySequence(Qt::CTRL | Qt::Key_U));
    // Being checkable, each of these actions passes its new checked state with triggered, and the
    // handlers below apply that state.
    for (QAction* a : {m_aGras, m_aItalique, m_aSouligne})
        a->setCheckable(true);
    connect(m_aGras, &QAction::triggered, this, [this](bool coche) {
        QTextCharFormat f;
        f.setFontWeight(coche ? QFont::Bold : QFont::Normal);
        appliqueFormat(f);
    });
    connect(m_aItalique, &QAction::triggered, this, [this](bool coche) {
        QTextCharFormat f;
        f.setFontItalic(coche);
        appliqueFormat(f);
    });
    connect(m_aSouligne, &QAction::triggered, this, [this](bool coche) {
        QTextCharFormat f;
        f.setFontUnderline(coche);
        appliqueFormat(f);
    });
    outils->addSeparator();
    // A QActionGroup is exclusive by default, so only one alignment stays checked.
    auto* alignements = new QActionGroup(this);
    m_aAlignerGauche = action("aAlignerGauche", QStringLiteral("Aligner à gauche"), Outil::Gauche);
    m_aCentrer = action("aCentrer", QStringLiteral("Centrer"), Outil::Centre);
    m_aAlignerDroite = action("aAlignerDroite", QStringLiteral("Aligner à droite"), Outil::Droite);
    // AlignAbsolute keeps left and right from swapping in a right-to-left layout.
    const std::pair<QAction*, Qt::Alignment> alignes[] = {
        {m_aAlignerGauche, Qt::AlignLeft | Qt::AlignAbsolute},
        {m_aCentrer, Qt::AlignHCenter},
        {m_aAlignerDroite, Qt::AlignRight | Qt::AlignAbsolute}};
    for (const auto& [a, alignement] : alignes) {
        a->setCheckable(true);
        alignements->addAction(a);
        connect(a, &QAction::triggered, this, [this, alignement] {
            m_reNote->setAlignment(alignement);
            // Focus goes back to the editor so typing can go on after a toolbar click.
            m_reNote->setFocus();
        });
    }

    m_cbPolice = new QFontComboBox;
    m_cbPolice->setObjectName(QStringLiteral("cbPolice"));
    m_cbPolice->setToolTip(QStringLiteral("Police"));
    polices->addWidget(m_cbPolice);
    // textActivated fires only when the user picks a font, so setting the font from suitFormat
    // applies nothing.
    connect(m_cbPolice, &QFontComboBox::textActivated, this, [this](const QString& famille) {
        QTextCharFormat f;
        f.setFontFamilies({famille});
        appliqueFormat(f);
    });
    m_cbCouleur = new QComboBox;
    m_cbCouleur->setObjectName(QStringLiteral("cbCouleur"));
    m_cbCouleur->setToolTip(QStringLiteral("Couleur"));
    for (const CouleurNommee& c : kCouleurs)
        m_cbCouleur->addItem(pastille(QColor(c.valeur)), QString::fromUtf8(c.nom), QColor(c.valeur));
    polices->addWidget(m_cbCouleur);
    connect(m_cbCouleur, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat f;
        f.setForeground(m_cbCouleur->itemData(index).value<QColor>());
        appliqueFormat(f);
    });
    m_cbTaille = new QComboBox;
    m_cbTaille->setObjectName(QStringLiteral("cbTaille"));
    m_cbTaille->setToolTip(QStringLiteral("Taille"));
    m_cbTaille->setEditable(true);
    // The validator limits typed sizes to whole numbers from 0 to 400.
    m_cbTaille->setValidator(new QIntValidator(0, 400, m_cbTaille));
    for (const int taille : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_cbTaille->addItem(QString::number(taille));
    m_cbTaille->setMinimumContentsLength(3);
    polices->addWidget(m_cbTaille);
    connect(m_cbTaille, &QComboBox::textActivated, this, [this](const QString& texte) {
        // An empty size or a size of 0 leaves the text as it is.
        const int taille = texte.trimmed().toInt();
        if (taille <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(taille);
        appliqueFormat(f);
    });

    // These two connections keep the toolbars in step as the cursor moves or the format changes.
    connect(m_reNote, &QTextEdit::currentCharFormatChanged, this, &TfDetailTache::suitFormat);
    connect(m_reNote, &QTextEdit::cursorPositionChanged, this, &TfDetailTache::suitAlignement);
    return barre;
}

QString TfDetailTache::pageAide() const {
    // The help page depends on the mode: editing when the code is positive, creation otherwise.
    return m_codeTache > 0 ? QStringLiteral("TachesModifier") : QStringLiteral("TachesCreer");
}

// On the selection when there is one, otherwise on what is typed next.
void TfDetailTache::appliqueFormat(const QTextCharFormat& format) {
    // Merging sets only the properties the format carries. Making text bold, for example, keeps
    // its font family and colour.
    m_reNote->mergeCurrentCharFormat(format);
    m_reNote->setFocus();
}

void TfDetailTache::suitFormat(const QTextCharFormat& format) {
    // Any weight from Bold up shows the Gras button as checked.
    m_aGras->setChecked(format.fontWeight() >= QFont::Bold);
    m_aItalique->setChecked(format.fontItalic());
    m_aSouligne->setChecked(format.fontUnderline());
    const QFont police = format.font();
    {
        // Blocked so that showing the format raises no change signal back from the combo.
        const QSignalBlocker bloque(m_cbPolice);
        m_cbPolice->setCurrentFont(police);
    }
    // A point size of 0 means the format sets none, so the font's own size is used. A font sized
    // in pixels reports -1, and then the size combo is left as it is.
    const double taille = format.fontPointSize() > 0 ? format.fontPointSize() : police.pointSizeF();
    if (taille > 0) {
        const QSignalBlocker bloque(m_cbTaille);
        m_cbTaille->setEditText(QString::number(qRound(taille)));
    }
    const QSignalBlocker bloque(m_cbCouleur);
    // Without a foreground brush the text uses the default colour, which is shown as black. A
    // colour missing from the list gives index -1, which leaves the combo with no current item.
    const QColor couleur =
        format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
    m_cbCouleur->setCurrentIndex(m_cbCouleur->findData(couleur));
}

void TfDetailTache::suitAlignement() {
    const Qt::Alignment alignement = m_reNote->alignment();
    // Centre is tested first. Any alignment other than centre or right, justified included, shows
    // as left.
    if (alignement & Qt::AlignHCenter)
        m_aCentrer->setChecked(true);
    else if (alignement & Qt::AlignRight)
        m_aAlignerDroite->setChecked(true);
    else
        m_aAlignerGauche->setChecked(true);
}

void TfDetailTache::valide() {
    Tache tache;
    tache.codeTache = m_codeTache;
    tache.libelleTache = m_eLibelle->text().trimmed();
    // A blank date field is saved as a null date (no due date) rather than whatever date() would
    // return.
    tache.dateEcheance = m_deDateEcheance->text().trimmed().isEmpty() ? QDate() : m_deDateEcheance->date();
    tache.etatTache = m_cbTerminee->isChecked() ? TACHE_TERMINEE : TACHE_A_FAIRE;
    // An empty note is stored as an empty string rather than as the HTML of an empty document.
    tache.commentaires = m_reNote->document()->isEmpty() ? QString() : m_reNote->toHtml();
    Verdict<ChampTache> verdict;
    // The command's function stores the verdict in a variable outside it and reports a change only
    // when the task was accepted. When ExecuteCommande itself returns false, the dialog stays open
    // with the focus on the label.
    if (!ExecuteCommande({QStringLiteral("Enregistrer la tâche"), [&] {
                              verdict = m_dossier.dmTaches().EnregistreTache(tache);
                              return verdict.accepte() ? Donnees(Donnee::Taches) : Donnees();
                          }})) {
        m_eLibelle->setFocus();
        return;
    }
    if (!verdict.accepte()) {
        // A refusal on the due date puts the focus on the date field; any other refusal puts it on
        // the label.
        montreRefus(*verdict.refus, verdict.champ == ChampTache::DateEcheance
                                        ? static_cast<QWidget*>(m_deDateEcheance)
                                        : m_eLibelle);
        return;
    }
    // codeTache() then reports the code held by the saved tache, which in creation mode is the one
    // given on saving.
    m_codeTache = tache.codeTache;
    accept();
}
