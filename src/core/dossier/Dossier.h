#pragma once

#include "app/Verdict.h"
#include "store/Database.h"
#include "store/Migration.h"
#include "store/TableDossier.h"
#include "store/VerrouDossier.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Horloge;
class TdmParametres;
class TdmOperations;
class TdmDevises;
class TdmComptes;
class TdmVentilation;
class TdmCategories;
class TdmTiers;
class TdmPaiements;
class TdmEcheances;
class TdmEmprunts;
class TdmTaches;
class TdmBudgets;
class TRequetesLivre;
class TdmTableauBord;
class AnalysesPeriodes;
struct ReferentielSaisie;

// A refusal the user must see: the title, instruction and text of its message box.
using MessageDossier = ContenuMessage;

// The field a refused dossier operation puts the focus on.
enum class ChampDossier { Aucun, MotPasse };
// A dossier file operation: done, or refused with the text telling why (nothing was replaced).
using VerdictDossier = Verdict<ChampDossier>;

enum class EtatOuverture {
    Ouvert,
    MotPasseRequis,    // the file is encrypted: ask for the password and open again with it
    MotPasseIncorrect, // the password given does not open the file
    Refuse,            // see the message
};

struct ResultatOuverture {
    EtatOuverture etat = EtatOuverture::Refuse;
    MessageDossier message;
    ResultatMigration migration; // the refreshes run by this opening after a migration
};

// The progress of a long step of the opening (done, total); false stops it.
using ProgressionOuverture = std::function<bool(int faites, int total)>;

// How a dossier is opened. Lecture is for commands that only read: the file is opened read-only,
// nothing is migrated, refreshed or saved, and closing leaves its bytes as they were.
enum class AccesDossier { Ecriture, Lecture };

// Backup stamps of the Dossier row.
struct EtatSauvegarde {
    QDateTime dateCreation;
    QDateTime dateDerniereSauvegarde; // invalid until the first backup
    int nombreSauvegardes = 0;
};

// The open dossier: owns the connection, its lock and the data modules, which it creates in the
// program's fixed order when the file opens and destroys in the fixed order when it closes.
// The lock (VerrouDossier) is taken before the file is first read and held until it closes, so
// every program of ours refuses a dossier open in another. Opening checks the file on a read-only
// connection first, so it never writes to a file it refuses. Database failures throw DbError.
class TdmDossier final {
public:
    explicit TdmDossier(const Horloge& horloge);
    ~TdmDossier();
    TdmDossier(const TdmDossier&) = delete;
    TdmDossier& operator=(const TdmDossier&) = delete;

    // Writes a new, unprotected dossier at `chemin` (replacing any file there) with the
    // reference lists and its Dossier row; refused when it cannot or when `chemin` is open.
    static VerdictDossier CreeFichier(const QString& chemin, const Horloge& horloge);

    // Opens `chemin` (closing any open dossier first). Without a password an encrypted file
    // answers MotPasseRequis; `annonce` receives the status texts of long steps. Once the modules
    // exist, the refresh a migration asked for (converted amounts, then balances) runs here with
    // `progression`; its request stays recorded until the refresh has committed, so an interrupted
    // or stopped refresh runs again at the next opening. A file open in another program is refused
    // as read-only; a leftover temporary copy of an interrupted rewrite is removed. With
    // AccesDossier::Lecture a dossier of an older version is refused (it must be migrated first).
    ResultatOuverture OuvreFichier(const QString& chemin,
                                   const std::optional<QString>& motPasse = std::nullopt,
                                   const std::function<void(const QString&)>& annonce = {},
                                   const ProgressionOuverture& progression = {},
                                   AccesDossier acces = AccesDossier::Ecriture);
    // Saves the preferences if they changed, destroys the modules and releases the file and its
    // lock (one file again on disk).
    void FermeFichier();

    bool estOuvert() const { return m_db.isOpen(); }
    bool estEnLecture() const { return m_acces == AccesDossier::Lecture; }
    QString chemin() const { return m_chemin; }
    Database& db() { return m_db; }
    const Horloge& horloge() const { return m_horloge; }
    TTableDossier& tableDossier() { return m_tDossier; }

    TdmParametres& dmParametres() { return *m_parametres; }
    TdmOperations& dmOperations() { return *m_operations; }
    TdmDevises& dmDevises() { return *m_devises; }
    TdmComptes& dmComptes() { return *m_comptes; }
    TdmVentilation& dmVentilation() { return *m_ventilation; }
    TdmCategories& dmCategories() { return *m_categories; }
    TdmTiers& dmTiers() { return *m_tiers; }
    TdmPaiements& dmPaiements() { return *m_paiements; }
    TdmEcheances& dmEcheances() { return *m_echeances; }
    TdmEmprunts& dmEmprunts() { return *m_emprunts; }
    TdmTaches& dmTaches() { return *m_taches; }
    TdmBudgets& dmBudgets() { return *m_budgets; }

    // The readers and checks that span several modules, wired to this dossier's.
    TRequetesLivre requetesLivre();
    ReferentielSaisie referentielSaisie();
    AnalysesPeriodes analysesPeriodes();
    TdmTableauBord tableauBord();

    QString DonneDeviseDossier() { return m_tDossier.DonneDeviseDossier(); }
    void FixeDeviseDossier(const QString& code) { m_tDossier.FixeDeviseDossier(code); }
    QString DonneDeviseContrevaleur() { return m_tDossier.DonneDeviseContrevaleur(); }
    void FixeDeviseContrevaleur(const QString& code) { m_tDossier.FixeDeviseContrevaleur(code); }
    static QString DonneDeviseEuro() { return TTableDossier::DonneDeviseEuro(); }
    QString DonneNomFichier() const;
    int DonneVersion();

    bool estProtege() const { return !m_cle.isEmpty(); }
    // True when `motPasse`, trimmed, is the dossier's current password (empty for none).
    bool VerifieMotPasse(const QString& motPasse) const;
    // Sets, changes or (with an empty text) removes the password, re-encrypting the whole file
    // into a temporary copy that then replaces it: a crash leaves the old or the new file whole.
    // Refused when the new password is, or when the copy cannot replace the file.
    VerdictDossier FixeMotPasse(const QString& nouveau);

    EtatSauvegarde DonneEtatSauvegarde();
    // Stamps the Dossier row with a backup made at `instant` (count + 1) before the copy is made.
    void MarqueSauvegarde(const QDateTime& instant);
    // Puts back the stamps read before MarqueSauvegarde when the copy it announced failed.
    void RetablitEtatSauvegarde(const EtatSauvegarde& etat);
    // Refreshes the converted amounts from the current rates, then recomputes the balances. The
    // refresh commits slice by slice, so a recompute is recorded first and forgotten only once
    // done: an interrupted refresh leaves it for the next opening. False when stopped.
    bool ActualiseOperations(const std::function<void(const QString&)>& annonce,
                             const ProgressionOuverture& progression);
    // Copies the dossier, checkpointed so the file is complete, to `cible` (replaced atomically);
    // refused when `cible` is a dossier open in a program.
    VerdictDossier CopieVers(const QString& cible);
    // Stamps a backup made at `instant` (MarqueSauvegarde), then copies the dossier to `cible`
    // (CopieVers); when the copy is refused or fails, the stamps are put back as they were, so the
    // reminder still knows no backup was made. Throws DbError when the stamps cannot be written.
    VerdictDossier EffectueSauvegarde(const QString& cible, const QDateTime& instant);
    // Rewrites the file compacted, in place; the dossier stays open.
    void CompacteFichier();
    // Rebuilds the dossier into a clean copy beside it and swaps it in only when the copy passes
    // the integrity check and takes the file's place; otherwise the dossier is left as it was and
    // the refusal says why. The dossier stays open.
    VerdictDossier RepareFichier();
    // The engine's integrity check, then the stored figures: an infinite number, or an account
    // whose stored balances or count differ from its operations. Empty when sound, else one line
    // per problem.
    QStringList VerifieIntegrite();

private:
    ResultatOuverture connecte(const QString& chemin, const QByteArray& cle, AccesDossier acces);
    std::optional<ResultatOuverture> examine(const QString& chemin, const QByteArray& cle,
                                             Database::Mode mode);
    void abandonne();
    bool rafraichit(bool actualiser, const std::function<void(const QString&)>& annonce,
                    const ProgressionOuverture& progression);
    void creeModules();
    void detruitModules();
    ResultatMigration termineMigration(const std::function<void(const QString&)>& annonce,
                                       const ProgressionOuverture& progression);
    void rouvre();
    // Re-encrypts the file with `cle` (empty: none) through a copy that then replaces it. Refused
    // as remplaceFichier is.
    VerdictDossier chiffre(const QByteArray& cle);
    // Swaps a finished copy (readable with `cle`) in for the dossier file and reconnects to it.
    // Refused when the copy cannot take the file's place: the copy is removed and the dossier,
    // as it was, reopened.
    VerdictDossier remplaceFichier(const QString& copie, const QByteArray& cle);

    const Horloge& m_horloge;
    Database m_db;
    TTableDossier m_tDossier{m_db};
    QString m_chemin;
    QByteArray m_cle;
    VerrouDossier m_verrou;
    AccesDossier m_acces = AccesDossier::Ecriture;
    QStringList m_annexesCreees; // the -wal/-shm files a read-only opening made, removed at closing
    std::unique_ptr<TdmParametres> m_parametres;
    std::unique_ptr<TdmOperations> m_operations;
    std::unique_ptr<TdmDevises> m_devises;
    std::unique_ptr<TdmComptes> m_comptes;
    std::unique_ptr<TdmVentilation> m_ventilation;
    std::unique_ptr<TdmCategories> m_categories;
    std::unique_ptr<TdmTiers> m_tiers;
    std::unique_ptr<TdmPaiements> m_paiements;
    std::unique_ptr<TdmEcheances> m_echeances;
    std::unique_ptr<TdmEmprunts> m_emprunts;
    std::unique_ptr<TdmTaches> m_taches;
    std::unique_ptr<TdmBudgets> m_budgets;
};

// The password trimmed; refused when too long. Blanks only means none.
Resultat<QString, ChampDossier> NormaliseMotPasse(const QString& saisi);
