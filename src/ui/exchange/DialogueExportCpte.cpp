/*
 * Builds the account export dialog and runs one export each time "OK" is pressed. The constructor
 * lays out the account box, the period group and the "Fichier export" group, and subclasses append
 * their own rows through m_lignesFichier. Exporte checks the period, re-resolves the account,
 * gathers the parameters, and then runs the shared check before the format's check. It asks before
 * overwriting a file that was not picked through "Parcourir...", then runs the writer inside a
 * command with a progress window. m_fichierConfirme is shared by parcourir and Exporte so that a
 * file is confirmed for replacement only once.
 */
#include "exchange/DialogueExportCpte.h"

#include "accounts/LibComptes.h"
#include "app/Dates.h"
#include "base/Aide.h"
#include "base/Commande.h"
#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "base/Progression.h"
#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "reports/GroupePeriode.h"
#include "reports/SmartDateEdit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitre = QStringLiteral("Exporter les opérations bancaires");

} // namespace

TfAncExportCpte::TfAncExportCpte(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfAncModale(parent), m_dossier(dossier) {
    auto* principal = new QVBoxLayout(this);

    m_cbCompte = new QComboBox;
    m_cbCompte->setObjectName(QStringLiteral("cbCompte"));
    // The box is editable but inserts nothing, so typed text never becomes a new item;
    // actualiseCompte turns it into a code by looking up the label.
    m_cbCompte->setEditable(true);
    m_cbCompte->setInsertPolicy(QComboBox::NoInsert);
    m_cbCompte->lineEdit()->setMaxLength(kLongueurCompteExport);
    m_cbCompte->setMinimumWidth(260);
    for (const Compte& c : dossier.dmComptes().ListeComptes())
        m_cbCompte->addItem(c.libelleCompte, c.codeCompte);
    // The box starts with no selection and no text, so m_codeCompte stays -1 unless codeCompte
    // matches an item's data below.
    m_cbCompte->setCurrentIndex(-1);
    m_cbCompte->setEditText(QString());
    // A zero, negative or unknown code leaves the box empty: with codeCompte 7 and no account 7,
    // findData gives -1 and m_codeCompte stays -1.
    if (codeCompte > 0) {
        const int index = m_cbCompte->findData(codeCompte);
        if (index >= 0) {
            m_cbCompte->setCurrentIndex(index);
            m_codeCompte = codeCompte;
        }
    }
    // Both finishing a typed entry and choosing from the list resolve the text again, so
    // m_codeCompte follows whichever happened last.
    connect(m_cbCompte->lineEdit(), &QLineEdit::editingFinished, this, &TfAncExportCpte::actualiseCompte);
    connect(m_cbCompte, &QComboBox::activated, this, &TfAncExportCpte::actualiseCompte);
    auto* ligneCompte = new QFormLayout;
    ligneCompte->addRow(LibelleChamp(QStringLiteral("&Compte:"), m_cbCompte), m_cbCompte);
    principal->addLayout(ligneCompte);

    m_periode = new TGroupePeriode(dossier.horloge(), PERIODE_TOUTES_DATES);
    principal->addWidget(m_periode);

    auto* gbFichier = new QGroupBox(QStringLiteral("Fichier export"));
    gbFichier->setObjectName(QStringLiteral("gbFichier"));
    m_lignesFichier = new QFormLayout(gbFichier);
    m_eNomFichier = new QLineEdit;
    m_eNomFichier->setObjectName(QStringLiteral("eNomFichier"));
    m_eNomFichier->setMinimumWidth(300);
    m_bParcourir = new QPushButton(QStringLiteral("&Parcourir..."));
    m_bParcourir->setObjectName(QStringLiteral("bParcourir"));
    connect(m_bParcourir, &QPushButton::clicked, this, &TfAncExportCpte::parcourir);
    auto* ligneFichier = new QHBoxLayout;
    ligneFichier->addWidget(m_eNomFichier, 1);
    ligneFichier->addWidget(m_bParcourir);
    m_lignesFichier->addRow(LibelleChamp(QStringLiteral("&Nom du fichier d'export:"), m_eNomFichier),
                            ligneFichier);
    m_cbSeparateurDecimal = new QComboBox;
    m_cbSeparateurDecimal->setObjectName(QStringLiteral("cbSeparateurDecimal"));
    m_cbSeparateurDecimal->addItems(SeparateursDecimauxExport());
    // Preselects the entry equal to the locale's decimal point; if no entry matches, the selection
    // is left as it was.
    m_cbSeparateurDecimal->setCurrentText(QLocale().decimalPoint());
    m_lignesFichier->addRow(LibelleChamp(QStringLiteral("&Séparateur décimal:"), m_cbSeparateurDecimal),
                            m_cbSeparateurDecimal);
    m_cbFormatDate = new QComboBox;
    m_cbFormatDate->setObjectName(QStringLiteral("cbFormatDate"));
    m_cbFormatDate->setEditable(true);
    m_cbFormatDate->setInsertPolicy(QComboBox::NoInsert);
    m_cbFormatDate->addItems({QStringLiteral("DD-MM-YY"), QStringLiteral("DD-MM-YYYY"),
                              QStringLiteral("DD/MM/YY"), QStringLiteral("DD/MM/YYYY"),
                              QStringLiteral("YYYYMMDD"), QStringLiteral("YYMMDD"),
                              QStringLiteral("MM-DD-YY"), QStringLiteral("MM-DD-YYYY"),
                              QStringLiteral("MM/DD/YY"), QStringLiteral("MM/DD/YYYY")});
    // The program shows dates as dd/MM/yyyy whatever the system says.
    m_cbFormatDate->setCurrentText(FORMAT_DATE.toUpper());
    m_lignesFichier->addRow(LibelleChamp(QStringLiteral("&Format des dates:"), m_cbFormatDate),
                            m_cbFormatDate);
    principal->addWidget(gbFichier);

    auto* lNote1 = new QLabel(QStringLiteral("Les opérations bancaires sont exportées dans la devise"));
    lNote1->setObjectName(QStringLiteral("lNote1"));
    auto* lNote2 = new QLabel(QStringLiteral("du compte."));
    lNote2->setObjectName(QStringLiteral("lNote2"));
    principal->addWidget(lNote1);
    principal->addWidget(lNote2);

    // "OK" runs Exporte; its result is not used here.
    QDialogButtonBox* boutons = creeBoutonsOKAnnuler([this] { Exporte(); });
    QPushButton* bAide = boutons->addButton(QStringLiteral("Aide"), QDialogButtonBox::HelpRole);
    bAide->setObjectName(QStringLiteral("bAide"));
    connect(bAide, &QPushButton::clicked, this, [this] { AfficheAidePage(pageAide()); });
    principal->addWidget(boutons);
}

// Accepts only text that names an account by its label, trimmed. For example, " Courant " that
// resolves to code 3 sets m_codeCompte to 3 and the box text to "Courant". Text that matches no
// account sets -1 and empties the box, so the shared check then sees no account.
void TfAncExportCpte::actualiseCompte() {
    const QString texte = m_cbCompte->currentText().trimmed();
    const int code = texte.isEmpty() ? -1 : m_dossier.dmComptes().CodeCompteParLibelle(texte);
    if (code > 0) {
        m_codeCompte = code;
        if (m_cbCompte->currentText() != texte)
            m_cbCompte->setEditText(texte);
        return;
    }
    m_codeCompte = -1;
    if (!m_cbCompte->currentText().isEmpty()) {
        m_cbCompte->setCurrentIndex(-1);
        m_cbCompte->setEditText(QString());
    }
}

// Opens the subclass's save dialog in the folder of the current entry and proposes its file name;
// an empty entry keeps the subclass's defaults.
void TfAncExportCpte::parcourir() {
    DemandeFichier demande = demandeFichier();
    demande.enregistrement = true;
    const QFileInfo actuel(m_eNomFichier->text().trimmed());
    if (!m_eNomFichier->text().trimmed().isEmpty()) {
        demande.repertoire = actuel.absolutePath();
        demande.nomPropose = actuel.fileName();
    }
    const QString chemin = Repondeur::demandeFichier(this, demande);
    // A cancelled dialog returns an empty path, which leaves both the entry and m_fichierConfirme
    // unchanged.
    if (chemin.isEmpty())
        return;
    // The file dialog has already asked before replacing an existing file.
    m_fichierConfirme = chemin;
    m_eNomFichier->setText(chemin);
}

// Collects the values for the checks and the writer. An empty decimal separator falls back to ',';
// otherwise only its first character is kept.
ParametresExport TfAncExportCpte::parametres() const {
    ParametresExport p;
    p.codeCompte = m_codeCompte;
    const BornesDates bornes = m_periode->bornes();
    p.du = bornes.debut;
    p.au = bornes.fin;
    p.formatDate = m_cbFormatDate->currentText().trimmed();
    p.separateurDecimal = m_cbSeparateurDecimal->currentText().isEmpty()
                              ? QChar(u',')
                              : m_cbSeparateurDecimal->currentText().at(0);
    return p;
}

// Maps a refused field to the widget that gets the focus. The period maps to its start date box.
// Format fields go to the subclass, which may return null, in which case no focus is set.
QWidget* TfAncExportCpte::champ(ChampExport champ) {
    switch (champ) {
    case ChampExport::Compte:
        return m_cbCompte;
    case ChampExport::Fichier:
        return m_eNomFichier;
    case ChampExport::Periode:
        return m_periode->debut();
    case ChampExport::SeparateurDecimal:
        return m_cbSeparateurDecimal;
    case ChampExport::FormatDate:
        return m_cbFormatDate;
    default:
        return champFormat(champ);
    }
}

bool TfAncExportCpte::Exporte() {
    // What leaving the date boxes does, for a date typed and confirmed with Enter.
    if (!m_periode->controle())
        return false;
    // Resolves the account text again so that m_codeCompte matches the box however "OK" was
    // reached.
    actualiseCompte();
    const ParametresExport p = parametres();
    const QString chemin = m_eNomFichier->text().trimmed();
    Verdict<ChampExport> verdict = ControleExport(m_dossier, p, chemin);
    // The format's check runs only after the shared check passes, so only the first refusal is
    // shown.
    if (verdict.accepte())
        verdict = controleFormat();
    if (!verdict.accepte()) {
        // A refused period is shown as a warning; every other refusal is shown as an error.
        if (verdict.champ == ChampExport::Periode)
            MessageAvertissement(*verdict.refus);
        else
            MessageErreur(*verdict.refus);
        if (QWidget* w = champ(verdict.champ))
            w->setFocus();
        return false;
    }
    // A name typed by hand has not been through the file dialog's question.
    if (QFileInfo(chemin).isFile() && QFileInfo(chemin) != QFileInfo(m_fichierConfirme) &&
        QuestionOuiNon(kTitre, QStringLiteral("Le fichier '%1' existe déjà").arg(chemin),
                       QStringLiteral("Voulez-vous le remplacer par les opérations exportées ?")) !=
            QDialogButtonBox::Yes) {
        // Answering No keeps the dialog open with the focus on the name so it can be changed.
        m_eNomFichier->setFocus();
        return false;
    }

    ResultatExport resultat;
    // The export runs as a command; aboutie is false when the command did not complete. The
    // writer's callback passes each done/total count to the progress window and returns whatever
    // the window returns.
    const bool fini =
        ExecuteCommande({QStringLiteral("Exporter les opérations"),
                         [&] {
                             SablierActif sablier;
                             // Window-modal: the dialog takes no input while the export runs, its "Annuler"
                             // does.
                             TProgression progression(
                                 this, kTitre, QStringLiteral("Exportation des opérations en cours..."),
                                 "pdExport");
                             resultat = creeExport()->ExporteFichier(m_dossier, p, chemin,
                                                                     [&progression](int faites, int total) {
                                                                         return progression(faites, total);
                                                                     });
                             // An empty Donnees names no kind of data as changed, unlike the rate
                             // dialog, which names Donnee::Listes.
                             return Donnees();
                         }})
            .aboutie;
    // A command that did not complete, or a cancelled export, returns false with no message here.
    if (!fini || resultat.annule)
        return false;
    if (resultat.refus) {
        AfficheRefus(*resultat.refus);
        m_eNomFichier->setFocus();
        return false;
    }
    // The written file now counts as confirmed, so exporting again to the same name does not ask a
    // second time.
    m_fichierConfirme = chemin;
    MessageInformation(resultat.message);
    return true;
}
