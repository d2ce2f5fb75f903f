// The kinds of work that rewrite the dossier file or write beside it: a migration from the oldest
// version, a password added, changed or removed, a compaction, a repair, a backup.

#include "Controles.h"
#include "DossierAncien.h"
#include "DossierEnfant.h"
#include "Genre.h"
#include "OperationsTest.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "store/Database.h"
#include "store/Migration.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// Below 200, so the dossier built from it goes through every older-version branch of
// creeDossierSchema: no Change, Parametres, Taches, Emprunts or budget tables.
constexpr int kVersionAncienne = 100;
// Spread in turn over three accounts, so the first two get 1667 operations each and the third
// 1666.
constexpr int kOperationsAnciennes = 5000;
// One code in three is deleted again, at indexes 0, 3, … 1497: 500 removed, 1000 kept.
constexpr int kOperationsDonnees = 1500;

// File names inside the models folder, resolved through m.chemin. The protected model is the data
// model plus kAncienMotPasse. kReferenceDonnees is the key of the expected content in
// m.references.
const QString kModeleAncien = QStringLiteral("ancien.tvd");
const QString kModeleDonnees = QStringLiteral("donnees.tvd");
const QString kModeleProtege = QStringLiteral("donnees-protege.tvd");
const QString kReferenceDonnees = QStringLiteral("donnees");
const QString kAncienMotPasse = QStringLiteral("ancien");
const QString kNouveauMotPasse = QStringLiteral("neuf");
// Relative to the folder of the dossier under trial; the backup child creates the copies subfolder
// itself.
const QString kCopieSauvegarde = QStringLiteral("copies/sauvegarde.tvd");

// Opens the dossier as the program does; throws when it does not open.
QString schema(Database& db) {
    // One line per sqlite_master entry, "type name sql", sorted by type then name, so two files
    // with the same tables and indexes give equal text whatever order they were created in.
    QStringList lignes;
    Statement st = db.prepare("SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
    while (st.next())
        lignes << st.getText(0) + QLatin1Char(' ') + st.getText(1) + QLatin1Char(' ') + st.getText(2);
    return lignes.join(QLatin1Char('\n'));
}

int version(Database& db) {
    // Reads VersionCourante from the first Dossier row by rowid; the 64-bit scalar is narrowed to
    // int.
    return int(db.scalarInt(QStringLiteral("SELECT VersionCourante FROM Dossier ORDER BY rowid LIMIT 1")));
}

QString cleSchema(int v) {
    // Key in m.references; its list holds every schema accepted at that version.
    return QStringLiteral("schéma %1").arg(v);
}

// A dossier of the oldest version with operations in three accounts whose stored balances were
// never updated, and split lines that belong to no operation: the migration has work to do.
void creeAncien(const QString& chemin) {
    // The old schema is built and committed first; the operations then go in under one transaction
    // of their own.
    creeDossierVersion(chemin, kVersionAncienne);
    Database db(chemin, Database::Mode::ReadWrite);
    Transaction tx(db);
    OperationsTest ecrit(db);
    const int categorie = ecrit.categorie(QStringLiteral("Divers"), 1);
    const int comptes[] = {ecrit.compte(QStringLiteral("Courant"), QStringLiteral("EUR"), 100.0),
                           ecrit.compte(QStringLiteral("Livret"), QStringLiteral("EUR"), 50.0),
                           ecrit.compte(QStringLiteral("Réserve"), QStringLiteral("EUR"), 0.0)};
    // A fixed seed, so every preparation builds the same old dossier.
    QRandomGenerator alea(17);
    for (int n = 0; n < kOperationsAnciennes; ++n) {
        // bounded(10000) gives 0 to 9999, so amounts run from 0.01 to 100.00.
        const double montant = double(1 + alea.bounded(10000)) / 100.0;
        // n % 3 picks the account and dates cycle over 700 days from 2001-01-01.
        ecrit.operation(comptes[n % 3], QDate(2001, 1, 1).addDays(n % 700), alea.bounded(2),
                        1 + alea.bounded(2), montant, categorie);
    }
    db.execute("INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, "
               "MontantDeviseOperation) VALUES (0, 1, 1, 1, 5)");
    tx.commit();
}

// The schema at each version the chain passes through, from one uninterrupted migration, and the
// schema of a dossier opened after it.
void prepareMigration(Modeles& m) {
    creeAncien(m.chemin(kModeleAncien));
    QTemporaryDir dir;
    const QString copie = dir.filePath(QStringLiteral("migre.tvd"));
    // The migration runs on a throwaway copy, so the model the trials start from stays at the old
    // version.
    QFile::copy(m.chemin(kModeleAncien), copie);
    {
        Database db(copie, Database::Mode::ReadWrite);
        // Appends the current schema under the version the file records at that moment. It is
        // called before the chain, after each step through the callback, and once after the chain.
        const auto releve = [&] { m.references[cleSchema(version(db))] << schema(db); };
        releve();
        MigreDossier(db, [&](const QString&) { releve(); });
        releve();
    }
    // An opening the way the program does may go further than MigreDossier alone; its schema is
    // added under VersionSchema, so both results are accepted there.
    DossierEnfant dossier(copie);
    m.references[cleSchema(VersionSchema)] << schema(dossier->db());
}

// Before the next opening recovers it, a copy of what the kill left must show a version and
// exactly that version's schema: a step and its version commit together.
QStringList controleEtapes(const Modeles& m, const QString& chemin) {
    QTemporaryDir dir;
    const QString copie = dir.filePath(QStringLiteral("instantane.tvd"));
    // The main file and any -wal or -journal beside it are copied together. Opening the copy then
    // replays or rolls back on the copy only, leaving the trial file for ControleDossier.
    for (const char* suffixe : {"", "-wal", "-journal"})
        if (QFileInfo::exists(chemin + QLatin1String(suffixe)))
            QFile::copy(chemin + QLatin1String(suffixe), copie + QLatin1String(suffixe));
    try {
        Database db(copie, Database::Mode::ReadWrite);
        const int v = version(db);
        // A version with no recorded schema yields an empty list, so it is reported too.
        if (!m.references.value(cleSchema(v)).contains(schema(db)))
            return {QStringLiteral("version %1 enregistrée avec un autre schéma que le sien").arg(v)};
    } catch (const DbError& e) {
        // A DbError from opening or reading the snapshot becomes a fault instead of ending the
        // check.
        return {QStringLiteral("fichier illisible après l'arrêt : ") + e.message()};
    }
    return {};
}

QStringList controleMigration(const Modeles& m, const QString& chemin) {
    // The snapshot check must come first: ControleDossier opens the real file, and that opening
    // completes the migration.
    QStringList fautes = controleEtapes(m, chemin);
    fautes << ControleDossier(chemin, std::nullopt, [](TdmDossier& d) {
        QStringList suite;
        if (d.DonneVersion() != VersionSchema)
            suite << QStringLiteral("version %1 après l'ouverture").arg(d.DonneVersion());
        // After a full opening, no refresh of operations or recalculation of balances may still be
        // pending.
        const ResultatMigration attente = MigrationEnAttente(d.db());
        if (attente.actualiserOperations || attente.recalculerSoldes)
            suite << QStringLiteral("une actualisation demandée par la migration reste en attente");
        return suite;
    });
    return fautes;
}

// Operations with split lines and transfers, a third of them deleted again so that the file has
// free pages to give back.
void remplitDonnees(TdmDossier& dossier) {
    Compte courant;
    courant.libelleCompte = QStringLiteral("Courant");
    courant.codeDevise = QStringLiteral("EUR");
    courant.soldeInitial = 1000.0;
    exige(dossier.dmComptes().EnregistreCompte(courant).accepte(), "compte refusé");
    // A fixed seed, so the data model is the same on every preparation.
    QRandomGenerator alea(19);
    QList<int> codes;
    for (int n = 0; n < kOperationsDonnees; ++n) {
        SaisieOperation s;
        s.codeCompte = courant.codeCompte;
        s.codeDevise = QStringLiteral("EUR");
        // bounded(10000) gives 0 to 9999, so debits run from 1.00 to 100.99.
        s.debit = double(100 + alea.bounded(10000)) / 100.0;
        s.dateOperation = QDate(2023, 1, 1).addDays(n % 400);
        s.libelleTiers = QStringLiteral("Tiers %1").arg(n % 50);
        // Forty copies of one letter, cycling a to z with n, to give each row some bulk.
        s.commentaires = QString(40, QChar(u'a' + n % 26));
        SaisieLigneVentilation ligne;
        ligne.categorie = QStringLiteral("Alimentation");
        ligne.debit = s.debit;
        // One split line carrying the whole debit.
        s.ventilation = {ligne};
        exige(dossier.dmOperations().EnregistreOperation(s).accepte(), "opération refusée");
        codes << s.codeOperation;
    }
    // Deleting after all the inserts leaves free pages spread through the file for compaction to
    // return.
    for (int i = 0; i < codes.size(); i += 3)
        dossier.dmOperations().SupprimeOperation(codes[i]);
}

void prepareDonnees(Modeles& m) {
    // The protected model is made last, so its presence shows the whole preparation is done. The
    // four genres sharing this preparation then build it only once.
    if (QFileInfo::exists(m.chemin(kModeleProtege)))
        return;
    CreeModele(m.chemin(kModeleDonnees), remplitDonnees);
    // The reference is taken from the plain model before any password is set. Every check, plain
    // or protected, compares with the same lines.
    m.references[kReferenceDonnees] = ContenuFichier(m.chemin(kModeleDonnees));
    // The protected model starts as a byte copy, so its content equals the reference.
    QFile::copy(m.chemin(kModeleDonnees), m.chemin(kModeleProtege));
    DossierEnfant dossier(m.chemin(kModeleProtege));
    exige(dossier->FixeMotPasse(kAncienMotPasse).accepte(), "mot de passe refusé");
    dossier->FermeFichier();
}

QStringList controleContenu(const Modeles& m, TdmDossier& dossier) {
    // A missing key gives an empty list.
    const QStringList attendu = m.references.value(kReferenceDonnees);
    const QStringList trouve = Contenu(dossier);
    if (trouve != attendu)
        return {QStringLiteral("contenu changé : ") + DifferenceContenus(attendu, trouve)};
    return {};
}

// The password before and after each variant: added, changed, removed (empty for none).
struct Changement {
    QString avant;
    QString apres;
};
Changement changement(int variante) {
    // Variant 0 adds a password to a plain dossier, 1 changes it and 2 removes it; any other
    // number also removes.
    switch (variante) {
    case 0:
        return {QString(), kNouveauMotPasse};
    case 1:
        return {kAncienMotPasse, kNouveauMotPasse};
    default:
        return {kAncienMotPasse, QString()};
    }
}

std::optional<QString> motPasse(const QString& texte) {
    // Empty text means opening without a password.
    return texte.isEmpty() ? std::nullopt : std::optional<QString>(texte);
}

bool estEnClair(const QString& chemin) {
    QFile fichier(chemin);
    // A plain SQLite file begins with the header string "SQLite format 3"; a file that cannot be
    // opened also counts as not plain.
    return fichier.open(QIODevice::ReadOnly) && fichier.read(16).startsWith("SQLite format 3");
}

// Exactly one of the two passwords opens the dossier, whole; while it is protected, and unless
// its protection is being removed, no file of the folder holds its data in clear.
QStringList controleMotPasse(const Modeles& m, const Essai& e) {
    const QString& chemin = e.chemin;
    const Changement c = changement(e.variante);
    QStringList fautes;
    const bool clair = estEnClair(chemin);
    // The folder is scanned only for a protected main file whose variant keeps a password; while
    // protection is being removed, plain files are expected.
    if (!clair && !c.apres.isEmpty())
        for (const QFileInfo& f : QDir(QFileInfo(chemin).path()).entryInfoList(QDir::Files))
            if (estEnClair(f.filePath()))
                fautes << QStringLiteral("fichier en clair à côté d'un dossier protégé : ") + f.fileName();
    const HorlogeFixe horloge(MaintenantEssai());
    // A plain file opens whatever the password given: only "none" counts as opening it.
    const auto ouvrePar = [&](const QString& texte) {
        // For example, with a plain file and "neuf", clair is true and the text is not empty, so
        // it returns false without trying. With a protected file, only a non-empty text is tried.
        if (clair != texte.isEmpty())
            return false;
        // A fresh TdmDossier for each attempt, on the fixed clock of the trial.
        TdmDossier dossier(horloge);
        return dossier.OuvreFichier(chemin, motPasse(texte)).etat == EtatOuverture::Ouvert;
    };
    const bool parAvant = ouvrePar(c.avant);
    const bool parApres = ouvrePar(c.apres);
    // Both open or neither does: reported as "chacun" or "aucun", and the content is not checked.
    if (parAvant == parApres)
        return fautes << QStringLiteral("%1 des deux mots de passe n'ouvre le dossier")
                             .arg(parAvant ? QStringLiteral("chacun") : QStringLiteral("aucun"));
    // Once the child finished, only the new password may open the dossier.
    if (e.termine && parAvant)
        fautes << QStringLiteral("travail fini mais l'ancien mot de passe ouvre encore le dossier");
    // The content is read with whichever password opened it.
    return fautes << ControleDossier(chemin, motPasse(parAvant ? c.avant : c.apres),
                                     [&m](TdmDossier& d) { return controleContenu(m, d); });
}

// The content but the Dossier row, whose backup stamps a backup changes.
QStringList horsLigneDossier(const QStringList& contenu) {
    // Drops every line starting with "Dossier;", keeping the order of the others.
    QStringList lignes;
    for (const QString& ligne : contenu)
        if (!ligne.startsWith(QLatin1String("Dossier;")))
            lignes << ligne;
    return lignes;
}

// A backup counted in the stamps exists, and a backup that exists is the dossier, stamped.
QStringList controleSauvegarde(const Modeles& m, const Essai& e) {
    const QString& chemin = e.chemin;
    // Same location the child writes to: the copies subfolder beside the dossier.
    const QString copie = QFileInfo(chemin).dir().filePath(kCopieSauvegarde);
    const QStringList attendu = horsLigneDossier(m.references.value(kReferenceDonnees));
    QStringList fautes = ControleDossier(chemin, std::nullopt, [&](TdmDossier& d) {
        QStringList suite;
        if (d.DonneEtatSauvegarde().nombreSauvegardes > 0 && !QFileInfo::exists(copie))
            suite << QStringLiteral("sauvegarde comptée mais absente");
        // A finished child must have counted exactly one backup, starting from the model's count.
        if (e.termine && d.DonneEtatSauvegarde().nombreSauvegardes != 1)
            suite << QStringLiteral("travail fini mais sauvegarde non comptée");
        if (const QStringList trouve = horsLigneDossier(Contenu(d)); trouve != attendu)
            suite << QStringLiteral("contenu changé : ") + DifferenceContenus(attendu, trouve);
        return suite;
    });
    // A kill before the copy was written leaves none, and then only the dossier is checked.
    if (QFileInfo::exists(copie))
        fautes << ControleDossier(copie, std::nullopt, [&](TdmDossier& d) {
            QStringList suite;
            // The copy must itself record one backup, the one that produced it.
            if (d.DonneEtatSauvegarde().nombreSauvegardes != 1)
                suite << QStringLiteral("la copie ne porte pas la marque de sa sauvegarde");
            if (const QStringList trouve = horsLigneDossier(Contenu(d)); trouve != attendu)
                suite << QStringLiteral("la copie diffère du dossier : ") +
                             DifferenceContenus(attendu, trouve);
            return suite;
        });
    return fautes;
}

} // namespace

// The fields after the name are the variant count, the preparation, the model path for a variant,
// the child's work and the check.
Genre GenreMigration() {
    return {QStringLiteral("migration"),
            1,
            prepareMigration,
            [](const Modeles& m, int) { return m.chemin(kModeleAncien); },
            [](const Modeles&, const QString& chemin, int, const std::function<void()>& pret) {
                const HorlogeFixe horloge(MaintenantEssai());
                TdmDossier dossier(horloge);
                // The child is released before the opening, so the kill can land anywhere inside
                // the migration that opening runs.
                pret();
                ouvre(dossier, chemin);
                dossier.FermeFichier();
            },
            [](const Modeles& m, const Essai& e) { return controleMigration(m, e.chemin); },
            false};
}

Genre GenreMotPasse() {
    return {QStringLiteral("mot de passe"),
            3,
            prepareDonnees,
            [](const Modeles& m, int variante) {
                // Variant 0 starts from the plain model; the others need the protected one.
                return m.chemin(changement(variante).avant.isEmpty() ? kModeleDonnees : kModeleProtege);
            },
            [](const Modeles&, const QString& chemin, int variante, const std::function<void()>& pret) {
                const Changement c = changement(variante);
                // Opened with the password before the change, none for variant 0; release comes
                // only after it opened.
                DossierEnfant dossier(chemin, motPasse(c.avant));
                pret();
                exige(dossier->FixeMotPasse(c.apres).accepte(), "mot de passe refusé");
                dossier->FermeFichier();
            },
            controleMotPasse};
}

Genre GenreCompactage() {
    return {QStringLiteral("compactage"),
            1,
            prepareDonnees,
            [](const Modeles& m, int) { return m.chemin(kModeleDonnees); },
            [](const Modeles&, const QString& chemin, int, const std::function<void()>& pret) {
                DossierEnfant dossier(chemin);
                pret();
                dossier->CompacteFichier();
                dossier->FermeFichier();
            },
            [](const Modeles& m, const Essai& e) {
                return ControleDossier(e.chemin, std::nullopt,
                                       [&m](TdmDossier& d) { return controleContenu(m, d); });
            }};
}

// The second variant repairs a protected dossier.
Genre GenreReparation() {
    return {QStringLiteral("réparation"),
            2,
            prepareDonnees,
            [](const Modeles& m, int variante) {
                return m.chemin(variante == 0 ? kModeleDonnees : kModeleProtege);
            },
            [](const Modeles&, const QString& chemin, int variante, const std::function<void()>& pret) {
                // Variant 0 opens the plain model without a password; variant 1 opens the
                // protected one with kAncienMotPasse.
                DossierEnfant dossier(chemin, variante == 0 ? std::nullopt : motPasse(kAncienMotPasse));
                pret();
                exige(dossier->RepareFichier().accepte(), "réparation refusée");
                dossier->FermeFichier();
            },
            [](const Modeles& m, const Essai& e) {
                // The check opens with the same password as the child, since a repair keeps the
                // protection.
                return ControleDossier(e.chemin, e.variante == 0 ? std::nullopt : motPasse(kAncienMotPasse),
                                       [&m](TdmDossier& d) { return controleContenu(m, d); });
            }};
}

Genre GenreSauvegarde() {
    return {QStringLiteral("sauvegarde"),
            1,
            prepareDonnees,
            [](const Modeles& m, int) { return m.chemin(kModeleDonnees); },
            [](const Modeles&, const QString& chemin, int, const std::function<void()>& pret) {
                DossierEnfant dossier(chemin);
                const QString copie = QFileInfo(chemin).dir().filePath(kCopieSauvegarde);
                // The copies folder is created before release, so the kill always falls inside
                // SauvegardeVers.
                exige(QDir().mkpath(QFileInfo(copie).path()), "dossier des copies non créé");
                pret();
                // Stamped with the trial's fixed time.
                exige(dossier->SauvegardeVers(copie, MaintenantEssai()).accepte(), "copie refusée");
                dossier->FermeFichier();
            },
            controleSauvegarde};
}
