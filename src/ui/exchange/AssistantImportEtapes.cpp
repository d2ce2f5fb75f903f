// The import wizard's behaviour: the file, the checks of each step, the busy state and the import.
#include "accounts/LibComptes.h"
#include "base/Commande.h"
#include "base/MsgDlg.h"
#include "base/Repondeur.h"
#include "base/Sablier.h"
#include "dossier/Dossier.h"
#include "exchange/ApercuReleve.h"
#include "exchange/AssistantImport.h"
#include "exchange/ModeleImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// The window repaints at most this often while a long loop runs: the core's steps between two
// reports last up to a few tens of milliseconds, and the window must not wait 100 ms.
constexpr qint64 kIntervallePeintureMs = 30;

// Status texts shown beside the progress bar during a long loop. Reading a file and creating rows
// use the importation text, and only a matching pass uses the other.
const QString kImportation = QStringLiteral("   Importation en cours...");
const QString kRapprochement = QStringLiteral("   Rapprochement en cours...");

// Title and step label of one wizard page. montreEtape indexes kEtapes by the step number, so the
// entries must follow the stacked widget's pages 0, 1 and 2.
struct Etape {
    const char* titre;
    const char* numero;
};
const Etape kEtapes[] = {
    {"Sélection du fichier à importer", "Etape 1/3"},
    {"Rapprocher les opérations importées", "Etape 2/3"},
    {"Rapprocher les opérations importées des opérations existantes", "Etape 3/3"},
};

// Formats a byte count for the preview note with French separators. From 1 MiB up it gives
// megabytes to one decimal, so 1 572 864 bytes gives "1,5 Mo". Below that it rounds up to whole
// kilobytes: 1 byte gives "1 Ko", 2048 gives "2 Ko", and 0 gives "0 Ko".
QString tailleTexte(qint64 octets) {
    const QLocale francais(QLocale::French, QLocale::France);
    if (octets >= 1024 * 1024)
        return francais.toString(double(octets) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" Mo");
    return francais.toString((octets + 1023) / 1024) + QStringLiteral(" Ko");
}

} // namespace

// The busy state for the life of a long loop, undone also when the loop throws.
class OccupationImport final {
public:
    // m_sablier is built before the body calls debutOccupation. On destruction the body calls
    // finOccupation before m_sablier is destroyed.
    OccupationImport(TfImportFichier& f, const QString& texte) : m_f(f) { m_f.debutOccupation(texte); }
    ~OccupationImport() { m_f.finOccupation(); }
    // Not copyable, because a copy would call finOccupation a second time.
    OccupationImport(const OccupationImport&) = delete;
    OccupationImport& operator=(const OccupationImport&) = delete;

private:
    TfImportFichier& m_f;
    SablierActif m_sablier;
};

// Gathers the choices of all three steps into one parameter set. litFichier, prepareLignes and
// importe each call it afresh, so a control changed after going back applies to the next step. An
// empty combo gives -1 for the statement index and for the account code.
ParametresImportFichier TfImportFichier::parametres() const {
    ParametresImportFichier p;
    p.type = m_rbOFX->isChecked() ? TypeFichierImport::OFX : TypeFichierImport::QIF;
    p.chemin = m_eNomFichier->text();
    p.indexReleve = m_cbCompteSource->currentIndex() >= 0 ? m_cbCompteSource->currentData().toInt() : -1;
    p.codeCompte =
        m_cbCompteDestination->currentIndex() >= 0 ? m_cbCompteDestination->currentData().toInt() : -1;
    // For QIF the currency comes from the combo, or is empty when none is chosen. For OFX it is
    // the destination account's currency, and stays empty unless an account with a positive code
    // is chosen.
    if (p.type == TypeFichierImport::QIF)
        p.codeDevise = m_cbDevise->currentIndex() >= 0 ? m_cbDevise->currentData().toString() : QString();
    else if (p.codeCompte > 0)
        // Transactions of a statement that names no currency are in the account's.
        p.codeDevise = m_dossier.dmComptes().DonneDeviseCompte(p.codeCompte);
    // An empty decimal text is passed as a space character.
    const QString decimal = m_cbSeparateurDecimal->currentText();
    p.separateurDecimal = decimal.isEmpty() ? QChar(u' ') : decimal.at(0);
    // An empty thousands text or one starting with a space gives a null QChar, meaning no
    // separator. The " " that basculeType selects for OFX therefore passes none.
    const QString milliers = m_cbSeparateurMilliers->currentText();
    p.separateurMilliers = milliers.isEmpty() || milliers.at(0) == u' ' ? QChar() : milliers.at(0);
    p.formatDate = m_cbFormatDate->currentText();
    p.importerTiers = m_cbImporterTiers->isChecked();
    p.importerCategories = m_cbImporterCategories->isChecked();
    p.controleStrict = m_cbControleStrict->isChecked();
    p.inverserTiersPaiement = m_cbInverser->isChecked();
    // Any state other than "Créer" checked counts as reconciling.
    p.mode = m_rbCreer->isChecked() ? ModeImport::Creer : ModeImport::Rapprocher;
    p.toleranceJours = m_seTolerance->value();
    p.pointer = m_cbPointer->isChecked();
    return p;
}

// A cancelled dialog returns an empty path and leaves every control as it was.
void TfImportFichier::parcourir() {
    DemandeFichier demande;
    demande.titre = QStringLiteral("Sélectionner le fichier à importer");
    demande.filtre = FiltreFichiersImport();
    demande.suffixe = QStringLiteral("qif");
    const QString chemin = Repondeur::demandeFichier(this, demande);
    if (!chemin.isEmpty())
        ChoisitFichier(chemin);
}

// The extension alone decides the type. An unknown one shows an error and changes nothing. A known
// one ticks its radio button, fills the path and shows the preview. QIF stops there, while OFX
// also reads the file's statements into the source-account combo.
void TfImportFichier::ChoisitFichier(const QString& chemin) {
    const std::optional<TypeFichierImport> type = TypeFichierParExtension(chemin);
    if (!type) {
        MessageErreur(MessageFormatNonReconnu());
        return;
    }
    (*type == TypeFichierImport::OFX ? m_rbOFX : m_rbQIF)->setChecked(true);
    m_eNomFichier->setText(chemin);
    chargeApercu(chemin);
    if (*type != TypeFichierImport::OFX)
        return;
    ResultatLecture lu;
    QList<ReleveOFX> releves;
    const bool fini = ExecuteCommande({QStringLiteral("Lire les relevés"),
                                       [&] {
                                           SablierActif sablier;
                                           lu = m_import.LitReleves(chemin, &releves);
                                           return Donnees();
                                       }})
                          .aboutie;
    // The list is cleared before the outcome is checked, so a failed or refused OFX read leaves no
    // statements of an earlier file. Each entry's data is the statement's index, read back by
    // parametres. The first entry is selected, or none when the file holds no statement.
    m_cbCompteSource->clear();
    if (!fini)
        return;
    if (lu.refus) {
        AfficheRefus(*lu.refus);
        return;
    }
    for (const ReleveOFX& r : std::as_const(releves))
        m_cbCompteSource->addItem(r.libelle, r.index);
    m_cbCompteSource->setCurrentIndex(m_cbCompteSource->count() > 0 ? 0 : -1);
}

// A truncated preview gets a note with the whole file's size formatted by tailleTexte.
void TfImportFichier::chargeApercu(const QString& chemin) {
    const ApercuReleve apercu = LitApercuReleve(chemin);
    QString texte = apercu.texte;
    if (apercu.tronque)
        texte += QStringLiteral("\n[...] Seul le début du fichier est affiché : la suite n'est pas montrée "
                                "(taille totale du fichier : %1).\n")
                     .arg(tailleTexte(apercu.taille));
    m_mmApercu->setPlainText(texte);
}

// OFX enables the source-account combo and presets a decimal point, a space for thousands (passed
// as no separator), YYYYMMDD dates and no currency, since parametres takes the account's. The
// QIF-only controls and their notes are disabled. Switching to QIF clears the statement choice.
void TfImportFichier::basculeType(bool ofx) {
    m_cbCompteSource->setEnabled(ofx);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cbDevise, m_cbImporterCategories, m_lNoteCategories,
                                         m_cbControleStrict, m_lNoteControle, m_cbInverser, m_lNoteInverser})
        w->setEnabled(!ofx);
    if (ofx) {
        m_cbSeparateurDecimal->setCurrentText(QStringLiteral("."));
        m_cbSeparateurMilliers->setCurrentText(QStringLiteral(" "));
        m_cbFormatDate->setCurrentText(QStringLiteral("YYYYMMDD"));
        m_cbDevise->setCurrentIndex(-1);
    } else {
        m_cbCompteSource->setCurrentIndex(-1);
    }
}

// Presets the QIF currency to the chosen account's. It does nothing for OFX or with no account. A
// currency missing from the combo gives index -1, which clears it.
void TfImportFichier::compteDestinationChoisi() {
    if (m_rbOFX->isChecked() || m_cbCompteDestination->currentIndex() < 0)
        return;
    const QString devise =
        m_dossier.dmComptes().DonneDeviseCompte(m_cbCompteDestination->currentData().toInt());
    m_cbDevise->setCurrentIndex(m_cbDevise->findData(devise));
}

// etape must be 0, 1 or 2, since it indexes the stacked pages and kEtapes without a check.
// "Précédent" is disabled only on the first page, and the last page shows "Terminer".
void TfImportFichier::montreEtape(int etape) {
    m_etape = etape;
    m_pcEtapes->setCurrentIndex(etape);
    m_lTitreEtape->setText(QString::fromUtf8(kEtapes[etape].titre));
    m_lNumeroEtape->setText(QString::fromUtf8(kEtapes[etape].numero));
    m_bPrecedent->setEnabled(etape > 0);
    m_bSuivant->setText(etape == 2 ? QStringLiteral("Terminer") : QStringLiteral("Suivant >"));
}

// Moves the focus to the control named by the core's verdict. Aucun leaves the focus where it is.
void TfImportFichier::focusSur(ChampImport champ) {
    QWidget* cible = nullptr;
    switch (champ) {
    case ChampImport::Fichier:
        cible = m_bParcourir;
        break;
    case ChampImport::CompteSource:
        cible = m_cbCompteSource;
        break;
    case ChampImport::CompteDestination:
        cible = m_cbCompteDestination;
        break;
    case ChampImport::Devise:
        cible = m_cbDevise;
        break;
    case ChampImport::Separateurs:
        cible = m_cbSeparateurDecimal;
        break;
    case ChampImport::FormatDate:
        cible = m_cbFormatDate;
        break;
    case ChampImport::Aucun:
        break;
    }
    if (cible)
        cible->setFocus();
}

// Page 0 moves on only when the read is accepted. Page 1 moves on inside prepareLignes. The last
// page imports and closes the window on success.
void TfImportFichier::Suivant() {
    if (m_occupe)
        return;
    switch (m_etape) {
    case 0:
        if (litFichier())
            montreEtape(1);
        break;
    case 1:
        prepareLignes();
        break;
    default:
        importe();
        break;
    }
}

// Going back leaves the staging tables as they are. The next "Suivant" re-reads or re-matches them
// from the current controls.
void TfImportFichier::Precedent() {
    if (m_occupe || m_etape == 0)
        return;
    montreEtape(m_etape - 1);
}

// A refused parameter check shows its message and focuses the field concerned without reading. The
// busy state ends when the inner block closes, before a refusal is shown. accepte becomes true
// only when the read is neither cancelled nor refused, and only then does step 3's account label
// take the destination account's name.
bool TfImportFichier::litFichier() {
    const ParametresImportFichier p = parametres();
    bool accepte = false;
    ExecuteCommande({QStringLiteral("Lire le fichier"), [&] {
                         const Verdict<ChampImport> verdict = m_import.ControleParametres(p);
                         if (!verdict.accepte()) {
                             MessageErreur(*verdict.refus);
                             focusSur(verdict.champ);
                             return Donnees();
                         }
                         ResultatLecture lu;
                         {
                             OccupationImport occupation(*this, kImportation);
                             lu = m_import.LitLignes(
                                 p, [this](int fait, int total) { return progression(fait, total); });
                         }
                         if (lu.annule)
                             return Donnees();
                         if (lu.refus) {
                             AfficheRefus(*lu.refus);
                             return Donnees();
                         }
                         m_lCompte->setText(m_cbCompteDestination->currentText());
                         accepte = true;
                         return Donnees();
                     }});
    // The model reloads after any outcome, so the grid follows whatever the staging tables now
    // hold.
    m_modele->Recharge();
    return accepte;
}

// Runs the matching pass, or the row preparation in creation mode, under its mode's status text. A
// command that does not complete or a cancellation leaves the wizard on page 1. Otherwise it lays
// out the grid for the mode, shows the row count and the last page, and makes the first row's tick
// cell current.
void TfImportFichier::prepareLignes() {
    const ParametresImportFichier p = parametres();
    ResultatRapprochement resultat;
    const bool fini = ExecuteCommande({QStringLiteral("Rapprocher les opérations"),
                                       [&] {
                                           OccupationImport occupation(*this, p.mode == ModeImport::Rapprocher
                                                                                  ? kRapprochement
                                                                                  : kImportation);
                                           resultat = m_import.PrepareLignes(p, [this](int fait, int total) {
                                               return progression(fait, total);
                                           });
                                           return Donnees();
                                       }})
                          .aboutie;
    m_modele->Recharge();
    if (!fini || resultat.annule)
        return;
    disposeGrille();
    m_lNombreOperations->setText(TexteNombreOperations(m_modele->rowCount()));
    montreEtape(2);
    if (m_modele->rowCount() > 0)
        m_cxgImport->setCurrentIndex(m_modele->index(0, TModeleImport::ColImporter));
}

// Creation mode hides every column from ColSeparation to the end, which is the existing-operation
// side. It widens the comments to 400 pixels instead of 190 and shows the pointing box in place of
// the legend.
void TfImportFichier::disposeGrille() {
    const bool rapprocher = !m_rbCreer->isChecked();
    for (int c = TModeleImport::ColSeparation; c < TModeleImport::NombreColonnes; ++c)
        m_cxgImport->setColumnHidden(c, !rapprocher);
    m_lLegende->setVisible(rapprocher);
    m_cbPointer->setVisible(!rapprocher);
    const struct {
        int colonne;
        int largeur;
    } largeurs[] = {
        {TModeleImport::ColImporter, 24},        {TModeleImport::ColDate, 80},
        {TModeleImport::ColPaiement, 90},        {TModeleImport::ColTiers, 170},
        {TModeleImport::ColDebit, 80},           {TModeleImport::ColCredit, 80},
        {TModeleImport::ColDevise, 50},          {TModeleImport::ColCommentaires, rapprocher ? 190 : 400},
        {TModeleImport::ColSeparation, 6},       {TModeleImport::ColRapprocher, 24},
        {TModeleImport::ColDateOperation, 80},   {TModeleImport::ColPaiementOperation, 90},
        {TModeleImport::ColTiersOperation, 150}, {TModeleImport::ColDebitOperation, 80},
        {TModeleImport::ColCreditOperation, 80}, {TModeleImport::ColCommentairesOperation, 190},
    };
    for (const auto& l : largeurs)
        m_cxgImport->setColumnWidth(l.colonne, l.largeur);
}

// With no staging table or no row, the command does nothing and ecrit stays false, so the wizard
// stays open silently. A cancellation also leaves ecrit false. Only a successful import declares
// operations, accounts and lists changed. A refusal shows its message and keeps the wizard open,
// and success shows the summary and closes.
void TfImportFichier::importe() {
    const ParametresImportFichier p = parametres();
    ResultatImport resultat;
    bool ecrit = false;
    const bool fini =
        ExecuteCommande({QStringLiteral("Importer les opérations"),
                         [&] {
                             if (!m_import.tables().existent() || m_import.tables().NombreLignes() == 0)
                                 return Donnees();
                             OccupationImport occupation(*this, kImportation);
                             resultat = m_import.Importe(
                                 p, [this](int fait, int total) { return progression(fait, total); });
                             ecrit = !resultat.annule;
                             return resultat.reussi()
                                        ? Donnees(Donnee::Operations | Donnee::Comptes | Donnee::Listes)
                                        : Donnees();
                         }})
            .aboutie;
    if (!fini || !ecrit)
        return;
    if (resultat.refus) {
        AfficheRefus(*resultat.refus);
        return;
    }
    MessageInformation(MessageImportTermine(resultat));
    accept();
}

// The maximum is kept at 1 or more and fait is clamped to it: fait 5 with total 0 gives maximum 1
// and value 1. Reports less than 30 ms after the last repaint only return the cancel flag, so a
// click on "Annuler" is seen at the first report that processes events.
bool TfImportFichier::progression(int fait, int total) {
    if (m_pbProgression->maximum() != total)
        m_pbProgression->setMaximum(std::max(total, 1));
    m_pbProgression->setValue(std::min(fait, std::max(total, 1)));
    if (m_depuisPeinture.isValid() && m_depuisPeinture.elapsed() < kIntervallePeintureMs)
        return !m_annulation;
    m_depuisPeinture.restart();
    // User input too, for "Annuler": every other control is disabled while the work runs.
    QCoreApplication::processEvents();
    return !m_annulation;
}

// Clears the cancel flag for the new loop, disables the pages and every button except "Annuler",
// and shows the bar at 0 of 1. One pass of events without user input paints this state and the
// status text before the loop starts. The timer then starts, so reports in the first 30 ms skip
// processEvents.
void TfImportFichier::debutOccupation(const QString& texte) {
    m_occupe = true;
    m_annulation = false;
    m_pcEtapes->setEnabled(false);
    for (QPushButton* b : {m_bPrecedent, m_bSuivant, m_bAide})
        b->setEnabled(false);
    m_pbProgression->setRange(0, 1);
    m_pbProgression->setValue(0);
    m_pbProgression->show();
    m_lStatut->setText(texte);
    m_depuisPeinture.invalidate();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_depuisPeinture.start();
}

// "Précédent" follows the current page as in montreEtape. The cancel flag is left as it is until
// the next debutOccupation.
void TfImportFichier::finOccupation() {
    m_occupe = false;
    m_pcEtapes->setEnabled(true);
    for (QPushButton* b : {m_bSuivant, m_bAide})
        b->setEnabled(true);
    m_bPrecedent->setEnabled(m_etape > 0);
    m_pbProgression->hide();
    m_lStatut->clear();
}
