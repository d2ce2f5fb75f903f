/*
 * Builds and runs the program's message box, a fixed-size dialog in three stacked zones. The first
 * is a white upper zone with the icon, instruction, text, radio choices and collapsible details.
 * Below it are a row with the verification box and the standard buttons, then an optional footer.
 * Every optional part starts hidden, and its setter shows it only when given non-empty content;
 * the fixed-size layout makes the dialog follow those changes. A button click ends the dialog with
 * the StandardButton value as its result, which executeTache, run through Repondeur so tests can
 * answer, maps back to a button present in the box.
 */
#include "base/TaskDialog.h"

#include "base/Repondeur.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The width of the text labels; wrapping breaks lines at it, and the footer label is 20 wider.
constexpr int kLargeurTexte = 440;

// Shared setup of the text labels: plain text, so markup in messages is shown literally, and
// hidden until fixeTexte gives them content.
QLabel* labelTexte(QWidget* parent, const char* nom) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(nom));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(kLargeurTexte);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->hide();
    return label;
}

void fixeTexte(QLabel* label, const QString& texte) {
    label->setText(texte);
    label->setVisible(!texte.isEmpty());
}

} // namespace

// Aucune gives a null pixmap; every other value takes the current style's standard message-box
// icon.
QPixmap PixmapIconeTache(IconeTache icone, int taille) {
    QStyle::StandardPixmap standard = QStyle::SP_MessageBoxInformation;
    switch (icone) {
    case IconeTache::Aucune:
        return QPixmap();
    case IconeTache::Avertissement:
        standard = QStyle::SP_MessageBoxWarning;
        break;
    case IconeTache::Question:
        standard = QStyle::SP_MessageBoxQuestion;
        break;
    case IconeTache::Erreur:
        standard = QStyle::SP_MessageBoxCritical;
        break;
    case IconeTache::Information:
        standard = QStyle::SP_MessageBoxInformation;
        break;
    }
    return QApplication::style()->standardIcon(standard).pixmap(taille, taille);
}

TaskDialog::TaskDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("tdMessage"));
    // A fixed-size dialog with a title and a close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    // SetFixedSize makes the dialog take its layout's size hint, so it grows and shrinks as parts
    // are shown or hidden.
    principal->setSizeConstraint(QLayout::SetFixedSize);

    auto* zoneHaute = new QWidget(this);
    zoneHaute->setObjectName(QStringLiteral("pContenu"));
    zoneHaute->setAutoFillBackground(true);
    // Only the upper zone fills with white; the button row and the footer keep the window colour.
    QPalette blanc = zoneHaute->palette();
    blanc.setColor(QPalette::Window, Qt::white);
    zoneHaute->setPalette(blanc);
    auto* haut = new QHBoxLayout(zoneHaute);
    haut->setContentsMargins(12, 12, 16, 12);
    haut->setSpacing(12);
    m_lIcone = new QLabel(zoneHaute);
    m_lIcone->setObjectName(QStringLiteral("lIcone"));
    m_lIcone->setFixedSize(32, 32);
    m_lIcone->hide();
    haut->addWidget(m_lIcone, 0, Qt::AlignTop);

    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(10);
    m_lInstruction = labelTexte(zoneHaute, "lInstruction");
    QFont grande = m_lInstruction->font();
    // The instruction's font is 1.35 times the dialog's; for example, 9 points become 12.15.
    grande.setPointSizeF(grande.pointSizeF() * 1.35);
    m_lInstruction->setFont(grande);
    QPalette bleu = m_lInstruction->palette();
    bleu.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0x99));
    m_lInstruction->setPalette(bleu);
    colonne->addWidget(m_lInstruction);
    m_lTexte = labelTexte(zoneHaute, "lTexte");
    colonne->addWidget(m_lTexte);

    m_zoneChoix = new QWidget(zoneHaute);
    m_zoneChoix->setObjectName(QStringLiteral("pChoix"));
    m_layoutChoix = new QVBoxLayout(m_zoneChoix);
    m_layoutChoix->setContentsMargins(8, 0, 0, 0);
    // The group is parented to the dialog and gives each radio its index as id, which
    // choixSelectionne returns.
    m_groupeChoix = new QButtonGroup(this);
    m_zoneChoix->hide();
    colonne->addWidget(m_zoneChoix);

    m_bDetails = new QPushButton(zoneHaute);
    m_bDetails->setObjectName(QStringLiteral("bDetails"));
    m_bDetails->setFlat(true);
    // Not auto-default, so focusing the details toggle does not make it the button Enter presses.
    m_bDetails->setAutoDefault(false);
    m_bDetails->hide();
    connect(m_bDetails, &QPushButton::clicked, this, &TaskDialog::basculeDetails);
    colonne->addWidget(m_bDetails, 0, Qt::AlignLeft);
    m_lDetails = labelTexte(zoneHaute, "lDetails");
    colonne->addWidget(m_lDetails);
    haut->addLayout(colonne);
    principal->addWidget(zoneHaute);

    auto* zoneBoutons = new QWidget(this);
    auto* bas = new QHBoxLayout(zoneBoutons);
    bas->setContentsMargins(12, 10, 12, 10);
    m_cbVerification = new QCheckBox(zoneBoutons);
    m_cbVerification->setObjectName(QStringLiteral("cbVerification"));
    m_cbVerification->hide();
    bas->addWidget(m_cbVerification);
    bas->addStretch(1);
    m_bbBoutons = new QDialogButtonBox(zoneBoutons);
    m_bbBoutons->setObjectName(QStringLiteral("bbBoutons"));
    connect(m_bbBoutons, &QDialogButtonBox::clicked, this, &TaskDialog::boutonClique);
    bas->addWidget(m_bbBoutons);
    principal->addWidget(zoneBoutons);

    m_zonePied = new QWidget(this);
    m_zonePied->setObjectName(QStringLiteral("pPied"));
    auto* pied = new QVBoxLayout(m_zonePied);
    pied->setContentsMargins(0, 0, 0, 0);
    auto* trait = new QFrame(m_zonePied);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Sunken);
    pied->addWidget(trait);
    auto* lignePied = new QHBoxLayout;
    lignePied->setContentsMargins(12, 6, 12, 8);
    m_lIconePied = new QLabel(m_zonePied);
    m_lIconePied->setObjectName(QStringLiteral("lIconePied"));
    m_lIconePied->setFixedSize(16, 16);
    lignePied->addWidget(m_lIconePied, 0, Qt::AlignTop);
    m_lPied = new QLabel(m_zonePied);
    m_lPied->setObjectName(QStringLiteral("lPied"));
    m_lPied->setWordWrap(true);
    m_lPied->setTextFormat(Qt::PlainText);
    m_lPied->setFixedWidth(kLargeurTexte + 20);
    lignePied->addWidget(m_lPied, 1);
    pied->addLayout(lignePied);
    m_zonePied->hide();
    principal->addWidget(m_zonePied);

    // A new dialog shows a single OK button, which is also its default.
    setBoutons(QDialogButtonBox::Ok);
}

void TaskDialog::setIcone(IconeTache icone) {
    m_icone = icone;
    m_lIcone->setPixmap(PixmapIconeTache(icone, 32));
    m_lIcone->setVisible(icone != IconeTache::Aucune);
}

void TaskDialog::setInstruction(const QString& instruction) {
    fixeTexte(m_lInstruction, instruction);
}

void TaskDialog::setTexte(const QString& texte) {
    fixeTexte(m_lTexte, texte);
}

void TaskDialog::setPied(IconeTache icone, const QString& texte) {
    m_iconePied = icone;
    m_lIconePied->setPixmap(PixmapIconeTache(icone, 16));
    m_lIconePied->setVisible(icone != IconeTache::Aucune);
    m_lPied->setText(texte);
    m_zonePied->setVisible(!texte.isEmpty());
}

void TaskDialog::setDetails(const QString& details, bool deplies) {
    // The toggle shows only when there are details, and the details text also needs deplies. The
    // toggle label is set either way, so later toggling starts from the right state.
    m_lDetails->setText(details);
    m_bDetails->setVisible(!details.isEmpty());
    m_lDetails->setVisible(!details.isEmpty() && deplies);
    montreBascule(deplies);
}

void TaskDialog::basculeDetails() {
    // Uses isVisibleTo(this) rather than isVisible, so the state is read correctly while the
    // dialog is not shown yet.
    const bool deplies = !m_lDetails->isVisibleTo(this);
    m_lDetails->setVisible(deplies);
    montreBascule(deplies);
}

void TaskDialog::montreBascule(bool deplies) {
    m_bDetails->setText(deplies ? QStringLiteral("Réduire") : QStringLiteral("Détails"));
    m_bDetails->setIcon(style()->standardIcon(deplies ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
}

void TaskDialog::setBoutons(QDialogButtonBox::StandardButtons boutons,
                            QDialogButtonBox::StandardButton parDefaut) {
    // setStandardButtons rebuilds the buttons, so their labels and object names are applied again
    // on every call.
    m_bbBoutons->setStandardButtons(boutons);
    const struct {
        QDialogButtonBox::StandardButton bouton;
        const char* texte;
        const char* nom;
    } libelles[] = {{QDialogButtonBox::Ok, "OK", "bOK"},
                    {QDialogButtonBox::Cancel, "Annuler", "bAnnuler"},
                    {QDialogButtonBox::Yes, "Oui", "bOui"},
                    {QDialogButtonBox::No, "Non", "bNon"}};
    for (const auto& l : libelles)
        if (QPushButton* b = m_bbBoutons->button(l.bouton)) {
            b->setText(QString::fromUtf8(l.texte));
            b->setObjectName(QLatin1String(l.nom));
        }
    // Without an explicit default, OK wins over Yes: Yes | No makes Yes the default, while No |
    // Cancel finds neither and leaves no default, since button(NoButton) is null.
    QDialogButtonBox::StandardButton defaut = parDefaut;
    if (defaut == QDialogButtonBox::NoButton)
        for (QDialogButtonBox::StandardButton b : {QDialogButtonBox::Ok, QDialogButtonBox::Yes})
            if (boutons.testFlag(b)) {
                defaut = b;
                break;
            }
    if (QPushButton* b = m_bbBoutons->button(defaut)) {
        b->setDefault(true);
        b->setFocus();
    }
}

void TaskDialog::ajouteChoix(const QString& libelle) {
    auto* radio = new QRadioButton(libelle, m_zoneChoix);
    // The id and name come from the count before the radio is added: the first choice is rbChoix0
    // with id 0.
    radio->setObjectName(QStringLiteral("rbChoix%1").arg(m_groupeChoix->buttons().size()));
    m_groupeChoix->addButton(radio, int(m_groupeChoix->buttons().size()));
    m_layoutChoix->addWidget(radio);
    // The first choice starts checked, so once choices exist choixSelectionne gives a valid index
    // rather than -1.
    if (m_groupeChoix->buttons().size() == 1)
        radio->setChecked(true);
    m_zoneChoix->show();
}

void TaskDialog::setChoix(int index) {
    // An index without a choice is ignored.
    if (QAbstractButton* b = m_groupeChoix->button(index))
        b->setChecked(true);
}

void TaskDialog::setVerification(const QString& libelle, bool cochee) {
    m_cbVerification->setText(libelle);
    m_cbVerification->setChecked(cochee);
    m_cbVerification->setVisible(!libelle.isEmpty());
}

QString TaskDialog::instruction() const {
    return m_lInstruction->text();
}
QString TaskDialog::texte() const {
    return m_lTexte->text();
}
QString TaskDialog::pied() const {
    return m_lPied->text();
}
QString TaskDialog::details() const {
    return m_lDetails->text();
}
bool TaskDialog::detailsDeplies() const {
    // False when there are no details, whatever the label's visibility.
    return !m_lDetails->text().isEmpty() && m_lDetails->isVisibleTo(this);
}

QStringList TaskDialog::choix() const {
    QStringList libelles;
    for (QAbstractButton* b : m_groupeChoix->buttons())
        libelles << b->text();
    return libelles;
}

int TaskDialog::choixSelectionne() const {
    return m_groupeChoix->checkedId();
}
QString TaskDialog::libelleVerification() const {
    return m_cbVerification->text();
}
bool TaskDialog::verificationCochee() const {
    // A hidden check box (empty label) counts as unchecked even if setVerification checked it.
    return m_cbVerification->isVisibleTo(this) && m_cbVerification->isChecked();
}
void TaskDialog::setVerificationCochee(bool cochee) {
    m_cbVerification->setChecked(cochee);
}
QDialogButtonBox::StandardButtons TaskDialog::boutons() const {
    return m_bbBoutons->standardButtons();
}

void TaskDialog::boutonClique(QAbstractButton* bouton) {
    // The dialog's result is the clicked button's StandardButton value, for example
    // QDialogButtonBox::Ok, not QDialog::Accepted.
    done(m_bbBoutons->standardButton(bouton));
}

void TaskDialog::repond(QDialogButtonBox::StandardButton bouton) {
    // A button absent from the box is ignored; click() goes through boutonClique like a real press
    // and ends the dialog.
    if (QPushButton* b = m_bbBoutons->button(bouton))
        b->click();
}

QDialogButtonBox::StandardButton TaskDialog::executeTache() {
    // Beeps before showing, also when a responder answers.
    QApplication::beep();
    const int resultat = Repondeur::execute(*this);
    const QDialogButtonBox::StandardButtons presents = boutons();
    // A result that is a button of the box is returned as it is. Rejected (0, from closing the
    // window or Escape) and any other value, such as QDialog::Accepted from a responder, fall
    // through.
    if (resultat != QDialog::Rejected && presents.testFlag(QDialogButtonBox::StandardButton(resultat)))
        return QDialogButtonBox::StandardButton(resultat);
    // The fallback order is Cancel, No, OK: a closed Yes | No dialog answers No, and a closed OK |
    // Cancel one answers Cancel.
    for (QDialogButtonBox::StandardButton b :
         {QDialogButtonBox::Cancel, QDialogButtonBox::No, QDialogButtonBox::Ok})
        if (presents.testFlag(b))
            return b;
    // Reached only when the box has none of the three.
    return QDialogButtonBox::NoButton;
}
