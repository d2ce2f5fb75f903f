/*
 * Creates, opens, checks, backs up, re-encrypts, repairs and closes a dossier file held in an
 * SQLite database, and owns the modules built over its single connection `m_db`. OuvreFichier
 * normalises the password, checks the file and takes the lock, then asks connecte and examine for
 * a connection that passes every check before migrating and creating the modules. Rewrites
 * (creation, a change of key, a repair) build a copy with the ".tmp" suffix beside the file and
 * rename it into place, so the file is either whole or untouched; remplaceFichier then reopens
 * through the same checks. abandonne resets the state: modules, connection, sidecar files, lock,
 * path, key and access.
 */
#include "dossier/Dossier.h"

#include "accounts/ControleSaisie.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "accounts/LibVentilation.h"
#include "accounts/RequetesLivre.h"
#include "app/Horloge.h"
#include "budgets/LibBudgets.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "lists/LibPaiements.h"
#include "lists/LibTiers.h"
#include "loans/LibEmprunts.h"
#include "reports/AnalysesPeriodes.h"
#include "schedule/LibEcheances.h"
#include "store/Chiffrement.h"
#include "store/FichierBase.h"
#include "store/LibParametres.h"
#include "store/Schema.h"
#include "store/TextesOperations.h"
#include "tasks/LibTaches.h"
#include "tasks/TableauBord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>
#include <utility>

namespace {

// The temporary copy a rewrite of the dossier builds beside it before swapping it in.
const QString kSuffixeCopie = QStringLiteral(".tmp");

// Headings of refusals; the specific reason and the engine's text go into the message's text and
// details.
const QString kCreationImpossible = QStringLiteral("Le fichier n'a pas pu être créé");
const QString kCopieImpossible = QStringLiteral("La copie n'a pas pu être effectuée");
const QString kReparationImpossible = QStringLiteral("Le fichier n'a pas pu être réparé");
const QString kRemplacementImpossible = QStringLiteral("Le fichier n'a pas pu être remplacé");

// The title and footer are left empty, and `champ` tells the caller which input, if any, to point
// at.
VerdictDossier RefusDossier(const QString& instruction, const QString& texte,
                            ChampDossier champ = ChampDossier::Aucun, const QString& details = {}) {
    return VerdictDossier::rejet(champ, {{}, instruction, texte, {}, IconePied::Aucune, details});
}

// Used for several causes: the file cannot be read or written, the lock is held elsewhere, the
// engine opened it read-only, or the engine reports a lock.
MessageDossier messageLectureSeule(const QString& chemin) {
    return {QStringLiteral("Fichier en lecture seule"),
            QStringLiteral("Le fichier que vous souhaitez ouvrir est en lecture seule"),
            QStringLiteral(
                "Le fichier '%1' que vous souhaitez ouvrir est en lecture seule car semble déjà ouvert sur "
                "votre ordinateur. Vérifiez que ce fichier n'est pas déjà ouvert dans une autre instance "
                "du logiciel Trevalis ou dans un autre logiciel.")
                .arg(chemin)};
}

QString messageOuvertAilleurs(const QString& chemin) {
    return QStringLiteral("Le fichier '%1' est ouvert dans Trevalis ou dans un autre logiciel.").arg(chemin);
}

// For a file whose stored version is above VersionSchema.
MessageDossier messageIncompatible(const QString& chemin, int version) {
    const QString titre = QStringLiteral("Fichier incompatible avec la version du logiciel");
    return {titre, titre,
            QStringLiteral(
                "Le fichier '%1' que vous tentez d'ouvrir a été créé ou modifié dans une version "
                "ultérieure et n'est pas compatible avec cette version de Trevalis.\r\r\nVous ne pouvez "
                "pas utiliser ce fichier avec cette version du logiciel (version du fichier = %2, "
                "version attendue = %3 ou antérieure)")
                .arg(chemin)
                .arg(version)
                .arg(VersionSchema)};
}

// For a file older than the oldest version a migration can start from; it is refused before
// anything is written to it.
MessageDossier messageTropAncien(const QString& chemin, int version) {
    const QString titre = QStringLiteral("Fichier incompatible avec la version du logiciel");
    return {
        titre, titre,
        QStringLiteral("Le fichier '%1' que vous tentez d'ouvrir a été créé dans une version trop ancienne "
                       "de Trevalis pour être mis à jour par cette version (version du fichier = %2, "
                       "version attendue = %3 ou ultérieure).")
            .arg(chemin)
            .arg(version)
            .arg(VersionMigrableMinimale())};
}

// The common frame of unreadable files: `raison` is appended after the colon and should end with a
// full stop.
MessageDossier messageIllisible(const QString& chemin, const QString& raison) {
    return {QStringLiteral("Ouverture du fichier"),
            QStringLiteral("Ce fichier n'est pas un fichier Trevalis valide"),
            QStringLiteral("Le fichier '%1' ne peut pas être ouvert : %2").arg(chemin, raison)};
}

// The engine's own text is English: it goes to the details, under a French frame.
MessageDossier messageEndommage(const QString& chemin, const DbError& erreur) {
    MessageDossier message = messageIllisible(chemin, QStringLiteral("le fichier est endommagé."));
    message.details = erreur.message();
    return message;
}

// A read-only opening cannot migrate, so an older file must first be opened for writing.
MessageDossier messageAMettreAJour(const QString& chemin) {
    return {
        QStringLiteral("Fichier à mettre à jour"), QStringLiteral("Ce fichier doit d'abord être mis à jour"),
        QStringLiteral("Le fichier '%1' a été enregistré par une version antérieure de Trevalis. Ouvrez-le "
                       "une première fois pour le mettre à jour avant de le consulter ainsi.")
            .arg(chemin)};
}

// The sidecar files of a database the engine may create beside it.
QStringList annexes(const QString& chemin) {
    // The write-ahead log and its shared-memory index; a rollback "-journal" is not among them and
    // is never removed here.
    return {chemin + QStringLiteral("-wal"), chemin + QStringLiteral("-shm")};
}

// Taken before a read-only check, so that only the sidecars this opening created are removed
// afterwards, while those a crash left are kept.
QStringList annexesAbsentes(const QString& chemin) {
    QStringList absentes;
    for (const QString& annexe : annexes(chemin))
        if (!QFileInfo::exists(annexe))
            absentes << annexe;
    return absentes;
}

// Failures to remove are ignored.
void retireAnnexes(const QStringList& liste) {
    for (const QString& annexe : liste)
        QFile::remove(annexe);
}

ResultatOuverture refus(const MessageDossier& message) {
    ResultatOuverture r;
    r.etat = EtatOuverture::Refuse;
    r.message = message;
    return r;
}

// The same words serve when a password is required and when it is wrong; only `etat` tells them
// apart.
ResultatOuverture refusMotPasse(EtatOuverture etat) {
    ResultatOuverture r;
    r.etat = etat;
    r.message = {
        QStringLiteral("Saisie du mot de passe"), QStringLiteral("Mot de passe incorrect pour ce fichier"),
        QStringLiteral("Entrez votre mot de passe pour accéder à ce fichier. Prenez garde aux caractères "
                       "majuscules et accentués ainsi qu'aux chiffres")};
    return r;
}

// Looks the table up by name in the schema; views and indexes do not count.
bool tableExiste(Database& db, const QString& table) {
    Statement st = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :Nom");
    st.bind(":Nom", table);
    return st.next();
}

// An encrypted file does not start with the plain database header. A file that cannot be read here
// also returns false, and the given password is then used as the key.
bool estFichierClair(const QString& chemin) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) && fichier.read(16).startsWith("SQLite format 3");
}

// Reads the first row only; no row, or a NULL version, counts as no dossier.
std::optional<int> versionDossier(Database& db) {
    Statement st = db.prepare("SELECT VersionCourante FROM Dossier ORDER BY rowid LIMIT 1");
    if (!st.next() || st.isNull(0))
        return std::nullopt;
    return st.getInt(0);
}

// The program's sums never make an infinite number: one stored was read from outside unchecked.
// One query per table counts them in every real column.
QStringList valeursInfinies(Database& db) {
    // ABS(x) = infinity is 1 for +inf and -inf and 0 otherwise, so its SUM counts both signs: a
    // column holding 1.0, inf and -inf gives 2. COALESCE turns the NULL SUM of an empty table into
    // 0.
    QStringList lignes;
    for (const QString& table : TablesDossier()) {
        const QStringList colonnes = ColonnesReelles(table);
        if (colonnes.isEmpty())
            continue;
        QStringList comptes;
        for (const QString& colonne : colonnes)
            comptes << QStringLiteral("COALESCE(SUM(ABS(%1) = :Infini), 0)").arg(colonne);
        Statement st =
            db.prepare(QStringLiteral("SELECT %1 FROM %2").arg(comptes.join(QStringLiteral(", ")), table));
        st.bind(":Infini", std::numeric_limits<double>::infinity());
        // An aggregate query always returns one row, even on an empty table.
        st.next();
        for (int i = 0; i < colonnes.size(); ++i)
            if (const qint64 nombre = st.getInt64(i); nombre > 0)
                lignes
                    << QStringLiteral("%1.%2 : %3 valeur(s) infinie(s)").arg(table, colonnes[i]).arg(nombre);
    }
    return lignes;
}

// Touches the last page of every table so that a truncated file is found at opening; each probe
// descends one b-tree path, so the cost does not grow with the number of rows.
void sondeTables(Database& db) {
    // Tables an older schema lacks are skipped instead of failing.
    for (const QString& table : TablesDossier())
        if (tableExiste(db, table))
            db.scalarInt(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid DESC LIMIT 1").arg(table));
}

// The temporary copy of the backup under way, recorded before it is written so that the next
// opening removes what a crash left of it.
const QString kSauvegardeEnCours = QStringLiteral("SAUVEGARDE_ENCOURS");

// INSERT OR REPLACE keeps a single note: a new backup overwrites the one before.
void noteSauvegardeEnCours(Database& db, const QString& copie) {
    db.prepare(
          "INSERT OR REPLACE INTO Parametres (Code, Libelle, ValeurTexte) VALUES (:Code, :Libelle, :Copie)")
        .bind(":Code", kSauvegardeEnCours)
        .bind(":Libelle", QStringLiteral("Copie de sauvegarde en cours"))
        .bind(":Copie", copie)
        .exec();
}

void oublieSauvegardeEnCours(Database& db) {
    db.prepare("DELETE FROM Parametres WHERE Code = :Code").bind(":Code", kSauvegardeEnCours).exec();
}

// Removes the unfinished copy of a backup a crash interrupted, then forgets it.
void retireSauvegardeInterrompue(Database& db) {
    // No note means no backup was under way.
    Statement st = db.prepare("SELECT ValeurTexte FROM Parametres WHERE Code = :Code");
    st.bind(":Code", kSauvegardeEnCours);
    if (!st.next())
        return;
    const QString copie = st.getText(0);
    // Only a path with the copy suffix is removed, so a stored value can never delete a backup
    // target itself.
    if (copie.endsWith(kSuffixeCopie))
        RetireFichierBase(copie);
    oublieSauvegardeEnCours(db);
}

// The stamps of a backup made at `instant` (count + 1), with the note of the copy under way
// forgotten in the same commit: the copy carries them, then the dossier.
void marqueSauvegarde(Database& db, const QDateTime& instant) {
    // Called first on the copy, then on the dossier once the copy is in place, so both carry the
    // same date and count.
    Transaction tx(db);
    // COALESCE makes a missing count start at 0, so the first backup records 1; only the first
    // Dossier row is stamped.
    db.prepare("UPDATE Dossier SET DateDerniereSauvegarde = :Instant, "
               "NombreSauvegardes = COALESCE(NombreSauvegardes, 0) + 1 "
               "WHERE rowid = (SELECT MIN(rowid) FROM Dossier)")
        .bind(":Instant", instant)
        .exec();
    oublieSauvegardeEnCours(db);
    tx.commit();
}

// Copies the bytes of `source` to the new file `cible`, synced to disk; false when it cannot.
bool copieOctets(const QString& source, const QString& cible) {
    // NewOnly refuses an existing target, which is why the caller removes any stale copy first.
    QFile entree(source);
    QFile sortie(cible);
    if (!entree.open(QIODevice::ReadOnly) || !sortie.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    while (!entree.atEnd()) {
        // Read in 1 MiB blocks; an empty block before the end is a read error and ends the copy.
        const QByteArray bloc = entree.read(1 << 20);
        if (bloc.isEmpty() || sortie.write(bloc) != bloc.size())
            return false;
    }
    // The data is forced to disk before the caller renames the copy over the target, so the rename
    // never exposes a partial file.
    return sortie.flush() && fsync(sortie.handle()) == 0;
}

} // namespace

// Surrounding spaces are dropped before the length check: "  abc " gives "abc". An empty result is
// accepted and means no key.
Resultat<QString, ChampDossier> NormaliseMotPasse(const QString& saisi) {
    const QString nettoye = saisi.trimmed();
    if (nettoye.size() > Chiffrement::LongueurMaxMotPasse)
        return Resultat<QString, ChampDossier>::rejet(
            RefusDossier(QStringLiteral("Le mot de passe est trop long"),
                         QStringLiteral("Le mot de passe ne peut pas comporter plus de %1 caractères.")
                             .arg(Chiffrement::LongueurMaxMotPasse),
                         ChampDossier::MotPasse));
    return Resultat<QString, ChampDossier>::succes(nettoye);
}

TdmDossier::TdmDossier(const Horloge& horloge) : m_horloge(horloge) {}

TdmDossier::~TdmDossier() {
    // FermeFichier can throw DbError, which a destructor must not let escape.
    try {
        FermeFichier();
    } catch (const DbError&) {
        // Closing on destruction is best effort: the last committed state is on disk.
    }
}

// The file is built entirely under the temporary name and renamed only once complete, so `chemin`
// is never left half written. The lock refuses a path already open elsewhere, and the Id is a
// random number from 10000 to 59999.
VerdictDossier TdmDossier::CreeFichier(const QString& chemin, const Horloge& horloge) {
    VerrouDossier verrou;
    if (!verrou.prend(chemin))
        return RefusDossier(kCreationImpossible, messageOuvertAilleurs(chemin));
    const QString temporaire = chemin + kSuffixeCopie;
    // Removes what an interrupted creation may have left under the temporary name.
    RetireFichierBase(temporaire);
    try {
        {
            Database db(temporaire, Database::Mode::ReadWriteCreate);
            Chiffrement::AppliqueCle(db, {});
            db.execute("PRAGMA journal_mode = WAL");
            Transaction tx(db);
            CreeSchema(db);
            db.prepare(
                  "INSERT INTO Dossier (Id, CodeDeviseDossier, CodeDeviseContrevaleur, DateCreation, "
                  "VersionInitiale, VersionCourante, MotPasse, NombreSauvegardes) VALUES (:Id, 'EUR', 'FRF', "
                  ":DateCreation, :Version, :Version, '', 0)")
                .bind(":Id", 10000 + int(QRandomGenerator::global()->bounded(50000)))
                .bind(":DateCreation", horloge.maintenant())
                .bind(":Version", VersionSchema)
                .exec();
            tx.commit();
            // Folds the log into the main file before the connection closes, so the renamed file
            // stands alone without a sidecar.
            db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        // Runs after the inner block, once the connection has been closed by its destructor.
        if (std::rename(QFile::encodeName(temporaire).constData(), QFile::encodeName(chemin).constData()) !=
            0) {
            RetireFichierBase(temporaire);
            return RefusDossier(kCreationImpossible,
                                QStringLiteral("Impossible de créer le fichier '%1'.").arg(chemin));
        }
        return VerdictDossier::accord();
    } catch (const DbError& e) {
        RetireFichierBase(temporaire);
        return RefusDossier(kCreationImpossible,
                            QStringLiteral("Impossible de créer le fichier '%1'.").arg(chemin),
                            ChampDossier::Aucun, e.message());
    }
}

// Closes any dossier already open first, so a refused opening leaves nothing open.
ResultatOuverture TdmDossier::OuvreFichier(const QString& chemin, const std::optional<QString>& motPasse,
                                           const std::function<void(const QString&)>& annonce,
                                           const ProgressionOuverture& progression, AccesDossier acces) {
    FermeFichier();
    QString motPasseNormalise;
    if (motPasse) {
        const Resultat<QString, ChampDossier> normalise = NormaliseMotPasse(*motPasse);
        // A password too long for any key cannot match, so it is reported as wrong rather than as
        // a field error.
        if (!normalise)
            return refusMotPasse(EtatOuverture::MotPasseIncorrect);
        motPasseNormalise = normalise.valeur;
    }
    const QFileInfo info(chemin);
    if (!info.exists())
        return refus({QStringLiteral("Fichier introuvable"), QStringLiteral("Le fichier est introuvable"),
                      QStringLiteral("Le fichier '%1' n'existe pas ou n'est plus accessible.").arg(chemin)});
    if (info.isDir())
        return refus(
            messageIllisible(chemin, QStringLiteral("ce chemin désigne un dossier et non un fichier.")));
    // The owner's permission bits count even for an administrator, who could write anyway.
    const bool proprietaire = info.ownerId() == geteuid();
    // Example: a file with its owner's write bit cleared, owned by the current user, counts as
    // read-only even when isWritable says yes.
    const bool inscriptible =
        info.isWritable() && (!proprietaire || info.permission(QFileDevice::WriteOwner));
    if (!info.isReadable() || (acces == AccesDossier::Ecriture && !inscriptible))
        return refus(messageLectureSeule(chemin));
    // A lock held by another instance is reported with the read-only message.
    if (!m_verrou.prend(chemin))
        return refus(messageLectureSeule(chemin));
    m_acces = acces;
    // Done after taking the lock, so it never removes a copy another instance is writing.
    RetireFichierBase(chemin + kSuffixeCopie);
    try {
        // A plain file takes no key; its password, if an older version wrote one, is checked below.
        const QByteArray cle = estFichierClair(chemin) ? QByteArray() : motPasseNormalise.toUtf8();
        ResultatOuverture resultat = connecte(chemin, cle, acces);
        // Anything but Ouvert releases the lock and any sidecars this opening created.
        if (resultat.etat != EtatOuverture::Ouvert) {
            abandonne();
            return resultat;
        }
        QString ancienMotPasse;
        // A stored password is looked for only on plain files; an encrypted file keeps none.
        if (cle.isEmpty())
            ancienMotPasse =
                m_db.scalarText(QStringLiteral("SELECT MotPasse FROM Dossier ORDER BY rowid LIMIT 1"))
                    .trimmed();
        // A stored password and none given asks for one (MotPasseRequis); a different one given is
        // wrong (MotPasseIncorrect). Example: stored "abc", given " abc " passes once trimmed.
        if (!ancienMotPasse.isEmpty() && (!motPasse || motPasseNormalise != ancienMotPasse)) {
            abandonne();
            return refusMotPasse(motPasse ? EtatOuverture::MotPasseIncorrect : EtatOuverture::MotPasseRequis);
        }
        const bool ecriture = acces == AccesDossier::Ecriture;
        // A read-only connection cannot migrate, so an older version is refused here instead.
        if (!ecriture && DonneVersion() < VersionSchema) {
            abandonne();
            return refus(messageAMettreAJour(chemin));
        }
        if (ecriture) {
            // The migration runs first; then missing indexes, search texts and a backup copy left
            // by a crash are handled in one transaction.
            if (DonneVersion() < VersionSchema)
                MigreDossier(
                    m_db, annonce ? annonce : [](const QString&) {});
            Transaction tx(m_db);
            CompleteIndex(m_db);
            CompleteTextesOperations(m_db);
            retireSauvegardeInterrompue(m_db);
            tx.commit();
        }
        if (annonce)
            annonce(QStringLiteral("Ouverture du fichier en cours. Veuillez patienter..."));
        // Set before creeModules and chiffre: chiffre compares the new key with `m_cle` (empty
        // here) and builds its copy beside `m_chemin`.
        m_chemin = chemin;
        m_cle = cle;
        creeModules();
        if (ecriture) {
            // A password kept in clear by an older version becomes the file's key and leaves the file.
            if (!ancienMotPasse.isEmpty()) {
                // Cleared before the export, so the encrypted copy no longer holds the password in
                // clear.
                m_db.execute("UPDATE Dossier SET MotPasse = ''");
                if (const VerdictDossier chiffrement = chiffre(ancienMotPasse.toUtf8()); !chiffrement) {
                    abandonne();
                    return refus(*chiffrement.refus);
                }
            }
            // Reports what was pending when the file was opened, not what was completed.
            resultat.migration = termineMigration(annonce, progression);
        }
        return resultat;
    } catch (const DbError& e) {
        // Any engine error during the opening is shown as a damaged file.
        abandonne();
        return refus(messageEndommage(chemin, e));
    } catch (...) {
        abandonne();
        // Other exceptions are propagated unchanged, but only after the lock and connection have
        // been released.
        throw;
    }
}

// A dossier closed cleanly is one file, which a writing connection reads without changing a byte.
// A log or journal left beside it by a crash would be recovered into the main file by a writing
// connection, even one that then refuses the file: the file is then checked first on a read-only
// connection, which neither recovers nor checkpoints, and the writing connection replaces it once
// the file is accepted (a second key derivation, for that opening only). A file the engine can
// only read after recovering it (a hot rollback journal) is checked on the writing connection.
ResultatOuverture TdmDossier::connecte(const QString& chemin, const QByteArray& cle, AccesDossier acces) {
    // Either sidecar may hold changes a writing connection would fold into the file.
    const bool restes = QFileInfo::exists(chemin + QStringLiteral("-wal")) ||
                        QFileInfo::exists(chemin + QStringLiteral("-journal"));
    // A cleanly closed file is checked directly on the writing connection; with ReadWrite, examine
    // never returns nothing.
    if (acces == AccesDossier::Ecriture && !restes)
        return *examine(chemin, cle, Database::Mode::ReadWrite);
    // Taken before the read-only connection may create an index or log file, so those can be
    // removed afterwards.
    const QStringList absentes = annexesAbsentes(chemin);
    const std::optional<ResultatOuverture> lecture = examine(chemin, cle, Database::Mode::ReadOnly);
    if (acces == AccesDossier::Lecture) {
        // A read-only dossier keeps the sidecars it created until abandonne removes them.
        m_annexesCreees = absentes;
        // Nothing means the file needs a recovery that only a writing connection can do.
        if (!lecture)
            return refus(messageIllisible(
                chemin, QStringLiteral("il doit d'abord être rétabli par une ouverture en écriture.")));
        return *lecture;
    }
    // The read connection must be closed before its sidecars are removed and the writer opens the
    // file.
    m_db.close();
    retireAnnexes(absentes);
    // A refusal from the read-only check ends the opening before any write. Nothing (a hot
    // journal) or an accepted file goes on to the writing check.
    if (lecture && lecture->etat != EtatOuverture::Ouvert)
        return *lecture;
    return *examine(chemin, cle, Database::Mode::ReadWrite);
}

// Opens `chemin` in `mode` and checks that it is a whole dossier this version can read. Nothing
// when a read-only connection cannot read the file without writing to it first.
std::optional<ResultatOuverture> TdmDossier::examine(const QString& chemin, const QByteArray& cle,
                                                     Database::Mode mode) {
    const bool lecture = mode == Database::Mode::ReadOnly;
    try {
        // Assigns into the same member, so modules that keep a reference to `m_db` still refer to
        // the new connection after rouvre.
        m_db = Database(chemin, mode);
        // The engine may fall back to read-only when it cannot write the file; a writing opening
        // refuses that.
        if (!lecture && m_db.isReadOnly())
            return refus(messageLectureSeule(chemin));
        Chiffrement::AppliqueCle(m_db, cle);
        // The program's own lock keeps other programs out; the engine's exclusive mode spares the
        // shared-memory index.
        if (!lecture)
            m_db.execute("PRAGMA locking_mode = EXCLUSIVE");
        // The first real read is where a wrong key or a file that is not a database shows up.
        m_db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (const DbError& e) {
        // The order matters: a read-only connection needing to write, then access errors, then
        // damage, then "not a database", which can mean a wrong key or a missing one.
        if (lecture && e.code() == SQLITE_READONLY)
            return std::nullopt;
        if (e.estInaccessible())
            return refus(messageLectureSeule(chemin));
        if (!e.estPasUneBase())
            return refus(messageEndommage(chemin, e));
        // With a key given, "not a database" is taken as a wrong key.
        if (!cle.isEmpty())
            return refusMotPasse(EtatOuverture::MotPasseIncorrect);
        // No key, and the file looks encrypted: the caller is asked for a password with no
        // message.
        if (Chiffrement::RessembleFichierChiffre(chemin)) {
            ResultatOuverture r;
            r.etat = EtatOuverture::MotPasseRequis;
            return r;
        }
        return refus(messageIllisible(chemin, QStringLiteral("son contenu n'est pas une base de données.")));
    }
    try {
        if (!tableExiste(m_db, QStringLiteral("Dossier")))
            return refus(messageIllisible(chemin, QStringLiteral("il ne contient pas de dossier Trevalis.")));
        const std::optional<int> lue = versionDossier(m_db);
        if (!lue)
            return refus(messageIllisible(chemin, QStringLiteral("il ne contient pas de dossier Trevalis.")));
        const int version = *lue;
        if (version > VersionSchema)
            return refus(messageIncompatible(chemin, version));
        // Nothing brings it up to date: refused before anything is written to it.
        if (version < VersionMigrableMinimale())
            return refus(messageTropAncien(chemin, version));
        // Only a file at the current version must hold every table; an older one may lack tables
        // its migration adds.
        if (version == VersionSchema)
            for (const QString& table : TablesDossier())
                if (!tableExiste(m_db, table))
                    return refus(
                        messageIllisible(chemin, QStringLiteral("la table %1 est absente.").arg(table)));
        // The truncation check reads the plain file, so it is run only when no key is used.
        if (cle.isEmpty() && FichierTronque(chemin))
            return refus(messageIllisible(chemin, QStringLiteral("le fichier est tronqué.")));
        sondeTables(m_db);
        if (!lecture) {
            // The journal mode and durability settings are applied only on the writing connection,
            // so a read-only check changes nothing on disk.
            m_db.execute(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; "
                                        "PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY"));
            // Takes the write lock once, so a lock held by another process shows here as estVerrou
            // and gets the read-only message.
            m_db.execute("BEGIN IMMEDIATE; COMMIT");
        }
    } catch (const DbError& e) {
        if (lecture && e.code() == SQLITE_READONLY)
            return std::nullopt;
        if (e.estVerrou())
            return refus(messageLectureSeule(chemin));
        return refus(messageEndommage(chemin, e));
    }
    ResultatOuverture r;
    r.etat = EtatOuverture::Ouvert;
    return r;
}

void TdmDossier::abandonne() {
    // The modules hold references to `m_db`, so they go before the connection closes.
    detruitModules();
    m_db.close();
    // std::exchange empties the list as it removes, so a later abandonne does not remove the same
    // files again.
    retireAnnexes(std::exchange(m_annexesCreees, {}));
    m_verrou.relache();
    m_chemin.clear();
    m_cle.clear();
    // Back to the default access, as when no dossier is open.
    m_acces = AccesDossier::Ecriture;
}

// Converted amounts are refreshed first (the balances are summed from them), then the balances
// recomputed; each request is forgotten only once its work has committed. A stopped refresh keeps
// its request, and the balances are still recomputed from the amounts as they now are.
ResultatMigration TdmDossier::termineMigration(const std::function<void(const QString&)>& annonce,
                                               const ProgressionOuverture& progression) {
    // Read from the dossier, so a request left by a stopped opening is taken up at the next one.
    const ResultatMigration enAttente = MigrationEnAttente(m_db);
    ResultatMigration faits;
    // When nothing is pending, `faits` stays empty and nothing is forgotten.
    if (enAttente.actualiserOperations || enAttente.recalculerSoldes) {
        const bool complet = rafraichit(enAttente.actualiserOperations, annonce, progression);
        // The refresh counts as done only when it ran to the end; the balances are always
        // recomputed by rafraichit.
        faits.actualiserOperations = enAttente.actualiserOperations && complet;
        faits.recalculerSoldes = enAttente.recalculerSoldes;
    }
    OublieMigrationEnAttente(m_db, faits);
    return enAttente;
}

bool TdmDossier::ActualiseOperations(const std::function<void(const QString&)>& annonce,
                                     const ProgressionOuverture& progression) {
    // The balance request is written first, so that if the refresh is stopped or fails, the next
    // opening still recomputes the balances.
    DemandeRecalculSoldes(m_db);
    const bool complet = rafraichit(true, annonce, progression);
    OublieMigrationEnAttente(m_db, {complet, true});
    return complet;
}

// Refreshes the converted amounts when asked, then recomputes the balances; false when the
// refresh was stopped before its end.
bool TdmDossier::rafraichit(bool actualiser, const std::function<void(const QString&)>& annonce,
                            const ProgressionOuverture& progression) {
    // `annonce` may be empty; the messages are then dropped.
    const auto dit = [&annonce](const char* texte) {
        if (annonce)
            annonce(QString::fromUtf8(texte));
    };
    bool complet = true;
    if (actualiser) {
        dit("Actualisation des opérations en cours. Veuillez patienter...");
        complet = m_operations->ActualiseOperations(progression);
    }
    dit("Recalcul des soldes en cours. Veuillez patienter...");
    m_comptes->CalculeSoldesComptes();
    return complet;
}

// Each module receives the modules it uses, so they are created in the order of their uses: the
// lists, the accounts, the loans, then the schedule and the budgets. Their constructors only keep
// references; the preferences are loaded once all exist.
void TdmDossier::creeModules() {
    // The constructors only store references; ChargeParametres at the end reads the preferences
    // once every module exists.
    m_parametres = std::make_unique<TdmParametres>(m_db);
    m_devises = std::make_unique<TdmDevises>(m_db, m_horloge, m_tDossier);
    m_categories = std::make_unique<TdmCategories>(m_db);
    m_tiers = std::make_unique<TdmTiers>(m_db);
    m_paiements = std::make_unique<TdmPaiements>(m_db);
    m_comptes = std::make_unique<TdmComptes>(m_db, *m_devises);
    m_ventilation = std::make_unique<TdmVentilation>(m_db, *m_categories, *m_devises);
    m_operations = std::make_unique<TdmOperations>(m_db, m_horloge, m_tDossier, *m_devises, *m_tiers,
                                                   *m_comptes, *m_ventilation);
    m_emprunts = std::make_unique<TdmEmprunts>(m_db, m_horloge);
    m_echeances =
        std::make_unique<TdmEcheances>(m_db, m_horloge, m_tDossier, *m_parametres, *m_devises, *m_categories,
                                       *m_tiers, *m_comptes, *m_ventilation, *m_operations, *m_emprunts);
    m_taches = std::make_unique<TdmTaches>(m_db, m_horloge);
    m_budgets = std::make_unique<TdmBudgets>(m_db, m_horloge, m_tDossier, *m_devises);
    // Must stay last: loading the preferences may rely on the modules above.
    m_parametres->ChargeParametres();
}

// Built on each call over the current modules; m_comptes is dereferenced, so a dossier must be
// open. The same holds for the three views below.
TRequetesLivre TdmDossier::requetesLivre() {
    return TRequetesLivre(m_db, *m_comptes);
}

ReferentielSaisie TdmDossier::referentielSaisie() {
    return {m_horloge, *m_parametres, *m_devises, *m_comptes, *m_ventilation, *m_operations};
}

AnalysesPeriodes TdmDossier::analysesPeriodes() {
    return AnalysesPeriodes(m_db, m_horloge, m_tDossier, *m_devises, *m_comptes);
}

TdmTableauBord TdmDossier::tableauBord() {
    return TdmTableauBord(m_db, m_horloge, m_tDossier, *m_devises, *m_comptes);
}

// Releases every module; it runs before the connection closes and before a new set is created.
void TdmDossier::detruitModules() {
    m_emprunts.reset();
    m_echeances.reset();
    m_tiers.reset();
    m_categories.reset();
    m_ventilation.reset();
    m_comptes.reset();
    m_devises.reset();
    m_paiements.reset();
    m_operations.reset();
    m_taches.reset();
    m_budgets.reset();
    m_parametres.reset();
}

void TdmDossier::FermeFichier() {
    // Even with no connection, the lock and any state left are released.
    if (!m_db.isOpen()) {
        abandonne();
        return;
    }
    try {
        if (m_acces == AccesDossier::Ecriture) {
            // Only a writing dossier saves its preferences and checkpoints; a read-only one writes
            // nothing.
            if (m_parametres)
                m_parametres->EnregistreParametres();
            detruitModules();
            // Folds the log into the file, so a dossier closed cleanly is a single file, which
            // connecte relies on at the next opening.
            m_db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        }
    } catch (const DbError&) {
        // The dossier is released before the error propagates, so the lock never outlives a failed
        // close.
        abandonne();
        throw;
    }
    abandonne();
}

QString TdmDossier::DonneNomFichier() const {
    return QFileInfo(m_chemin).fileName();
}

int TdmDossier::DonneVersion() {
    // Reads the first Dossier row, the same row versionDossier uses.
    return int(m_db.scalarInt(QStringLiteral("SELECT VersionCourante FROM Dossier ORDER BY rowid LIMIT 1")));
}

bool TdmDossier::VerifieMotPasse(const QString& motPasse) const {
    // Compares with the key in use: on a plain dossier an empty or blank entry matches.
    return motPasse.trimmed().toUtf8() == m_cle;
}

VerdictDossier TdmDossier::FixeMotPasse(const QString& nouveau) {
    const Resultat<QString, ChampDossier> motPasse = NormaliseMotPasse(nouveau);
    // The same trimming and length rule as at opening; an empty password gives an empty key.
    if (!motPasse)
        return VerdictDossier::rejet(motPasse.champ, *motPasse.refus);
    return chiffre(motPasse.valeur.toUtf8());
}

VerdictDossier TdmDossier::chiffre(const QByteArray& cle) {
    // The same key rewrites nothing.
    if (cle == m_cle)
        return VerdictDossier::accord();
    const QString copie = m_chemin + kSuffixeCopie;
    // The export reads through the connection, and the checkpoint leaves the log empty before the
    // file is replaced.
    m_db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    Chiffrement::ExporteVers(m_db, copie, cle);
    return remplaceFichier(copie, cle);
}

EtatSauvegarde TdmDossier::DonneEtatSauvegarde() {
    Statement st = m_db.prepare("SELECT DateCreation, DateDerniereSauvegarde, NombreSauvegardes FROM Dossier "
                                "ORDER BY rowid LIMIT 1");
    EtatSauvegarde etat;
    // With no Dossier row, the default EtatSauvegarde is returned.
    if (st.next()) {
        etat.dateCreation = st.getDateTime(0);
        etat.dateDerniereSauvegarde = st.getDateTime(1);
        etat.nombreSauvegardes = st.getInt(2);
    }
    return etat;
}

VerdictDossier TdmDossier::SauvegardeVers(const QString& cible, const QDateTime& instant) {
    // Replacing a dossier open in a program (this one included) would pull it from under it.
    VerrouDossier verrou;
    // The lock also refuses a target that is the open dossier itself, since this instance already
    // holds it.
    if (!verrou.prend(cible))
        return RefusDossier(kCopieImpossible, messageOuvertAilleurs(cible));
    const QString copie = cible + kSuffixeCopie;
    RetireFichierBase(copie);
    // The file holds every change before the note, which stays in the log and out of the copy.
    m_db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    // Written after the checkpoint, so the note stays in the log and the bytes copied below never
    // carry it; a crash leaves it for the next opening.
    noteSauvegardeEnCours(m_db, copie);
    // On every failure before the rename, the partial copy is removed and the note forgotten.
    const auto abandon = [&](const QString& texte, const QString& details = {}) {
        RetireFichierBase(copie);
        oublieSauvegardeEnCours(m_db);
        return RefusDossier(kCopieImpossible, texte, ChampDossier::Aucun, details);
    };
    // Copies the main file only; the checkpoint above put every earlier change into it.
    if (!copieOctets(m_chemin, copie))
        return abandon(QStringLiteral("Impossible de copier le fichier vers '%1'.").arg(cible));
    try {
        // A separate connection with the dossier's key stamps the copy before it takes the
        // target's name.
        Database base(copie, Database::Mode::ReadWrite);
        Chiffrement::AppliqueCle(base, m_cle);
        marqueSauvegarde(base, instant);
    } catch (const DbError& e) {
        return abandon(QStringLiteral("La copie vers '%1' a échoué.").arg(cible), e.message());
    }
    // rename replaces any existing target in one step.
    if (std::rename(QFile::encodeName(copie).constData(), QFile::encodeName(cible).constData()) != 0)
        return abandon(QStringLiteral("La copie vers '%1' a échoué.").arg(cible),
                       QString::fromLocal8Bit(std::strerror(errno)));
    try {
        // The dossier's own stamps also forget the note in the same commit.
        marqueSauvegarde(m_db, instant);
    } catch (const DbError&) {
        // The backup is in place but not counted: the dossier goes back to as it was. Should
        // forgetting the copy fail too, the next opening forgets it.
        try {
            oublieSauvegardeEnCours(m_db);
        } catch (const DbError&) {
        }
        throw;
    }
    return VerdictDossier::accord();
}

void TdmDossier::CompacteFichier() {
    // VACUUM rewrites the whole file; the checkpoint first leaves no pending log.
    m_db.execute("PRAGMA wal_checkpoint(TRUNCATE); VACUUM");
}

QStringList TdmDossier::VerifieIntegrite() {
    QStringList problemes;
    try {
        // Stops at the engine's own problems, since further queries on a damaged file would be
        // unreliable.
        Statement st = m_db.prepare("PRAGMA integrity_check");
        while (st.next()) {
            const QString ligne = st.getText(0);
            if (ligne != QLatin1String("ok"))
                problemes << ligne;
        }
        if (!problemes.isEmpty())
            return problemes;
        problemes << valeursInfinies(m_db);
        const QLocale francais(QLocale::French, QLocale::France);
        // Two decimals with French separators; example: soldes 12.5 / 10 / 12.5 with 3 operations
        // give "12,50 / 10,00 / 12,50 et 3 opération(s)".
        const auto soldes = [&francais](const SoldesCompte& s) {
            return QStringLiteral("%1 / %2 / %3 et %4 opération(s)")
                .arg(francais.toString(s.soldeEnCours, 'f', 2), francais.toString(s.soldePointe, 'f', 2),
                     francais.toString(s.soldeAVenir, 'f', 2))
                .arg(s.nombreOperations);
        };
        for (const EcartSoldes& ecart : m_comptes->EcartsSoldes())
            problemes << QStringLiteral("Compte « %1 » : soldes en cours / pointé / à venir enregistrés %2, "
                                        "recalculés d'après ses opérations %3")
                             .arg(ecart.libelleCompte, soldes(ecart.stockes), soldes(ecart.recalcules));
        if (!TextesOperationsComplets(m_db))
            problemes << QStringLiteral("Les textes de recherche des opérations ne correspondent plus aux "
                                        "opérations : réparez le fichier.");
    } catch (const DbError& e) {
        // An engine error becomes one more problem line instead of propagating.
        problemes << e.message();
    }
    return problemes;
}

VerdictDossier TdmDossier::RepareFichier() {
    const QString copie = m_chemin + kSuffixeCopie;
    try {
        {
            // The search texts are rebuilt and committed before the export, so the copy carries
            // them.
            Transaction tx(m_db);
            RefaitTextesOperations(m_db);
            tx.commit();
        }
        m_db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        Chiffrement::ExporteVers(m_db, copie, m_cle);
        // A separate read-only connection with the same key checks the copy; only the first line
        // of the check is compared to "ok".
        const bool saine = [&] {
            Database verif(copie, Database::Mode::ReadOnly);
            Chiffrement::AppliqueCle(verif, m_cle);
            Statement st = verif.prepare("PRAGMA integrity_check");
            return st.next() && st.getText(0) == QLatin1String("ok");
        }();
        if (!saine) {
            // The copy is dropped and the open dossier stays as it was.
            RetireFichierBase(copie);
            return RefusDossier(kReparationImpossible, QStringLiteral("La copie réparée n'est pas saine."));
        }
    } catch (const DbError& e) {
        RetireFichierBase(copie);
        return RefusDossier(kReparationImpossible,
                            QStringLiteral("La copie du fichier n'a pas pu être écrite en entier."),
                            ChampDossier::Aucun, e.message());
    }
    // The dossier keeps its key: a repair never changes it.
    return remplaceFichier(copie, m_cle);
}

VerdictDossier TdmDossier::remplaceFichier(const QString& copie, const QByteArray& cle) {
    // The connection is closed before the rename, since the file is replaced under it.
    m_db.close();
    // The copy was made for its owner only while it was being written; the dossier keeps its mode.
    QFile::setPermissions(copie, QFile::permissions(m_chemin));
    // On failure, the old file and its key stay in use and are reopened.
    if (std::rename(QFile::encodeName(copie).constData(), QFile::encodeName(m_chemin).constData()) != 0) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        RetireFichierBase(copie);
        rouvre();
        return RefusDossier(kRemplacementImpossible,
                            QStringLiteral("La copie terminée n'a pas pu prendre la place du fichier '%1' : "
                                           "votre fichier est resté tel qu'il était.")
                                .arg(m_chemin),
                            ChampDossier::Aucun, cause);
    }
    // Set before rouvre, since the new file opens only with the new key.
    m_cle = cle;
    rouvre();
    return VerdictDossier::accord();
}

void TdmDossier::rouvre() {
    // The file goes through every opening check again; the modules are kept, still referring to
    // `m_db`.
    const ResultatOuverture r = connecte(m_chemin, m_cle, AccesDossier::Ecriture);
    if (r.etat != EtatOuverture::Ouvert) {
        // A file that no longer opens leaves no dossier open, and the caller receives the
        // opening's message in a DbError.
        abandonne();
        throw DbError::FichierInouvrable(r.message.texte);
    }
}
