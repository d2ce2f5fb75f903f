// The kinds of work that book into accounts: entries with split lines and transfers, due schedule
// occurrences, a bank statement import, a budget filled from the past.

#include "Controles.h"
#include "DossierEnfant.h"
#include "DossierOperations.h"
#include "Genre.h"
#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "app/Horloge.h"
#include "budgets/LibBudgets.h"
#include "dossier/Dossier.h"
#include "exchange/ImportFichier.h"
#include "lists/LibDevises.h"
#include "schedule/LibEcheances.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <cmath>
#include <stdexcept>

namespace {

// Every third booking is a transfer, so a finished run books 100 transfers, which make two
// operations each, and 200 ordinary operations; controleEcritures expects exactly 300 numbers once
// the work is finished.
constexpr int kNombreEcritures = 300;
// Twelve schedules of ten occurrences each: a finished run enters 120 occurrences. The last two
// schedules are transfers, so it leaves 100 + 2 × 10 × 2 = 140 operations tagged "ech".
constexpr int kNombreEcheances = 12;
constexpr int kOccurrencesParEcheance = 10;
// The import must be all or nothing: controleImport accepts 0 or exactly this many operations, and
// accepts 0 only after a kill.
constexpr int kLignesReleve = 10000;

// Model file names within Modeles::dossier. GenreEcritures and GenreImport both start from
// kModeleComptes, and each of them writes it in its prepare.
const QString kModeleComptes = QStringLiteral("comptes.tvd");
const QString kModeleEcheances = QStringLiteral("echeances.tvd");
const QString kModeleBudget = QStringLiteral("budget.tvd");
const QString kReleve = QStringLiteral("releve.ofx");

// Split lines draw their category from this list at random, so one operation may repeat a
// category.
const char* const kCategories[] = {"Alimentation", "Logement", "Transport",
                                   "Santé",        "Loisirs",  "Habillement"};

// The child's dossier, opened as the program opens it; throws when it does not open.
int creeCompte(TdmDossier& dossier, const QString& libelle, const QString& devise, double soldeInitial) {
    // The code is read back from `c` after the save. The callers here ignore it and look accounts
    // up by label with compte().
    Compte c;
    c.libelleCompte = libelle;
    c.codeDevise = devise;
    c.soldeInitial = soldeInitial;
    exige(dossier.dmComptes().EnregistreCompte(c).accepte(), "compte refusé");
    return c.codeCompte;
}

// Three accounts, one of them in dollars, and a rate to book between them.
void remplitComptes(TdmDossier& dossier) {
    creeCompte(dossier, QStringLiteral("Courant"), QStringLiteral("EUR"), 1000.0);
    creeCompte(dossier, QStringLiteral("Livret"), QStringLiteral("EUR"), 500.0);
    creeCompte(dossier, QStringLiteral("Dollars"), QStringLiteral("USD"), 0.0);
    // The USD/EUR rate is dated 2020-01-01, before every booking date used by these kinds (2023
    // and 2024). The fifth argument is the reverse of the fourth.
    exige(dossier.dmDevises()
              .FixeTauxChange(QStringLiteral("USD"), TdmDossier::DonneDeviseEuro(), 1.08567, 1.0 / 1.08567,
                              QDate(2020, 1, 1))
              .accepte(),
          "taux refusé");
}

int compte(TdmDossier& dossier, const char* libelle) {
    // Only the labels written by remplitComptes are looked up, so each lookup names an account
    // present in every model built on it.
    return dossier.dmComptes().CodeCompteParLibelle(QString::fromUtf8(libelle));
}

// An amount in cents split over `lignes` categories, the cents summing exactly to it.
QList<SaisieLigneVentilation> ventile(qint64 centimes, int lignes, QRandomGenerator& alea) {
    // The caller's generator is advanced here, so the draws that follow in the caller depend on
    // how many lines were drawn.
    QList<SaisieLigneVentilation> ventilation;
    qint64 reste = centimes;
    for (int l = 0; l < lignes; ++l) {
        // Each line but the last takes half of what is left, by integer division, and the last
        // takes the rest, so no cent is lost. For example, 1001 cents over 3 lines gives 500, 250
        // and 251.
        const qint64 part = l + 1 == lignes ? reste : reste / 2;
        reste -= part;
        SaisieLigneVentilation ligne;
        ligne.categorie = QString::fromUtf8(kCategories[alea.bounded(int(std::size(kCategories)))]);
        ligne.debit = double(part) / 100.0;
        ventilation << ligne;
    }
    return ventilation;
}

// Every booking carries "essai <n>": bookings run one after the other, so the numbers present
// after a kill must be 1 to some m, each whole.
void travailleEcritures(const QString& chemin, const std::function<void()>& pret) {
    // Opening happens in the child on the trial's day; a refused opening throws, and the parent
    // sees the child fail on its own.
    DossierEnfant dossier(chemin);
    TdmOperations& operations = dossier->dmOperations();
    // Account codes are looked up before pret(), so the timed and killable span covers only the
    // bookings.
    const int comptes[] = {compte(*dossier, "Courant"), compte(*dossier, "Livret"),
                           compte(*dossier, "Dollars")};
    // The fixed seed makes every trial draw the same 300 bookings in the same order; only the kill
    // moment differs between trials.
    QRandomGenerator alea(7);
    // The parent times its kill and its second-program probe from this signal.
    pret();
    for (int n = 1; n <= kNombreEcritures; ++n) {
        const qint64 centimes = 100 + alea.bounded(20000);
        const QString commentaire = QStringLiteral("essai %1").arg(n);
        const QDate date = QDate(2024, 3, 1).addDays(alea.bounded(30));
        // The transfers are n = 3, 6, …, 300. controleEcritures uses the same n % 3 rule to know
        // which numbers must have two operations.
        if (n % 3 == 0) {
            SaisieVirement v;
            const int debite = alea.bounded(3);
            v.codeCompteDebit = comptes[debite];
            // Adding 1 or 2 modulo 3 never gives back `debite`. For example, debite 2 gives 0 or
            // 1, so a transfer never credits the account it debits.
            v.codeCompteCredit = comptes[(debite + 1 + alea.bounded(2)) % 3];
            v.codeDevise = QStringLiteral("EUR");
            v.montant = double(centimes) / 100.0;
            v.dateOperation = date;
            v.commentaires = commentaire;
            exige(operations.EnregistreVirement(v).accepte(), "virement refusé");
        } else {
            SaisieOperation s;
            s.codeCompte = comptes[alea.bounded(3)];
            s.codeDevise = QStringLiteral("EUR");
            s.debit = double(centimes) / 100.0;
            s.dateOperation = date;
            s.pointee = alea.bounded(2) == 0;
            s.commentaires = commentaire;
            // The split lines sum exactly to `centimes`, which controleEcritures checks against
            // the operation's amount within half a cent.
            s.ventilation = ventile(centimes, 1 + alea.bounded(3), alea);
            exige(operations.EnregistreOperation(s).accepte(), "opération refusée");
        }
    }
    // The explicit close comes before the child says "fini", so a finished trial is checked on a
    // dossier the child has closed.
    dossier->FermeFichier();
}

QStringList controleEcritures(Database& db, bool termine) {
    QStringList fautes;
    QMap<int, QList<int>> parNumero; // n -> the codes of its operations
    Statement st = db.prepare("SELECT CodeOperation, Commentaires FROM Operations WHERE Commentaires LIKE "
                              ":Motif ORDER BY CodeOperation");
    st.bind(":Motif", QStringLiteral("essai %"));
    // mid(6) drops "essai " to read the number: "essai 42" gives 42. Both halves of a transfer
    // carry the same comment, so they gather under one number, in CodeOperation order.
    while (st.next())
        parNumero[st.getText(1).mid(6).toInt()] << st.getInt(0);
    // Keys of a QMap are sorted and unique, so numbers 1 to m are all present only when the first
    // key is 1 and the last equals the count. Keys {1, 2, 4} have a last key of 4 but a count of
    // 3, which is a fault.
    if (!parNumero.isEmpty() && (parNumero.firstKey() != 1 || parNumero.lastKey() != parNumero.size()))
        fautes << QStringLiteral("les écritures présentes ne sont pas 1 à %1 : %2 présentes")
                      .arg(parNumero.lastKey())
                      .arg(parNumero.size());
    // A finished child must have left every booking; a killed one may stop at any whole number.
    if (termine && parNumero.size() != kNombreEcritures)
        fautes << QStringLiteral("travail fini mais %1 écriture(s) sur %2")
                      .arg(parNumero.size())
                      .arg(kNombreEcritures);
    for (auto it = parNumero.cbegin(); it != parNumero.cend(); ++it) {
        const bool virement = it.key() % 3 == 0;
        // A wrong count is reported, and the link or split checks are skipped for that number.
        if (it.value().size() != (virement ? 2 : 1)) {
            fautes << QStringLiteral("écriture %1 : %2 opération(s)").arg(it.key()).arg(it.value().size());
            continue;
        }
        if (virement) {
            Statement lien =
                db.prepare("SELECT COUNT(*) FROM Virements WHERE CodeOperationDebit = :Debit AND "
                           "CodeOperationCredit = :Credit");
            // The lower operation code is taken as the debit half, so this check expects the debit
            // operation to be saved before the credit one.
            lien.bind(":Debit", it.value()[0]).bind(":Credit", it.value()[1]);
            if (!lien.next() || lien.getInt(0) != 1)
                fautes << QStringLiteral("virement %1 : ses deux moitiés ne sont pas liées").arg(it.key());
            continue;
        }
        Statement lignes =
            db.prepare("SELECT O.NombreLignesVentilation, O.MontantDeviseOperation, COUNT(V.NumeroLigne), "
                       "TOTAL(V.MontantDeviseOperation) FROM Operations O LEFT JOIN Ventilation V ON "
                       "V.CodeVentilation = "
                       "O.CodeVentilation WHERE O.CodeOperation = :Code GROUP BY O.CodeOperation");
        lignes.bind(":Code", it.value()[0]);
        // The row must exist and declare at least one split line, as many as it actually has,
        // whose TOTAL (0.0 when there are none) is within half a cent of the operation's amount.
        if (!lignes.next() || lignes.getInt(0) != lignes.getInt(2) || lignes.getInt(0) == 0 ||
            std::fabs(lignes.getDouble(1) - lignes.getDouble(3)) >= 0.005)
            fautes << QStringLiteral("écriture %1 : ses lignes de ventilation ne font pas son montant")
                          .arg(it.key());
    }
    // Schedules also own split lines through CodeVentilation, so a line counts as orphaned only
    // when neither an operation nor a schedule refers to it.
    if (db.scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM Ventilation V WHERE NOT EXISTS (SELECT 1 FROM "
                           "Operations O WHERE O.CodeVentilation = V.CodeVentilation) AND NOT EXISTS "
                           "(SELECT 1 FROM Echeances E WHERE E.CodeVentilation = V.CodeVentilation)")) > 0)
        fautes << QStringLiteral("des lignes de ventilation n'appartiennent à aucune opération");
    return fautes;
}

// Schedules due since early 2023, monthly, with a known count: ten ordinary ones and two transfers.
void remplitEcheances(TdmDossier& dossier) {
    // Schedules point at the Courant and Livret accounts, so the accounts are created first.
    remplitComptes(dossier);
    for (int e = 0; e < kNombreEcheances; ++e) {
        // e = 10 and 11 are transfers. controleEcheances numbers schedules 1 to 12 and treats 11
        // and 12 as transfers, so it expects codes given from 1 in insertion order.
        const bool virement = e >= kNombreEcheances - 2;
        // The rows are inserted with SQL rather than through the schedule API. Due dates are
        // 2023-01-01 plus e days, and amounts are 10 + e.
        dossier.db()
            .prepare(
                "INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, NombreEcheancesRestantes, "
                "TypeEcheance, CodeCompte, DateProchaineEcheance, CodeTiers, LibelleTiers, ModePaiement, "
                "NombreLignesVentilation, CodeVentilation, CodeDevise, MontantDeviseEcheance, "
                "CodeCompteCredit, Commentaires, CodeEmprunt) VALUES (:Libelle, :Periodicite, :Nombre, "
                ":Type, :Compte, :Date, 0, 'Agence', 'Prélèvement', 0, 0, 'EUR', :Montant, :Credit, '', 0)")
            .bind(":Libelle", QStringLiteral("Échéance %1").arg(e))
            .bind(":Periodicite", PERIODICITE_MOIS)
            .bind(":Nombre", kOccurrencesParEcheance)
            .bind(":Type", virement ? ECHEANCE_VIREMENT : ECHEANCE_DEBIT)
            .bind(":Compte", compte(dossier, "Courant"))
            .bind(":Date", QDate(2023, 1, 1).addDays(e))
            .bind(":Montant", 10.0 + e)
            .bind(":Credit", virement ? compte(dossier, "Livret") : 0)
            .exec();
    }
}

// Enters every due occurrence, the earliest first, as the schedule's entry dialog does.
void travailleEcheances(const QString& chemin, const std::function<void()>& pret) {
    DossierEnfant dossier(chemin);
    TdmEcheances& echeances = dossier->dmEcheances();
    pret();
    // The due list is read again after every entry, since each entry moves a schedule on. Only its
    // first item is entered per round, and the loop ends when nothing is due.
    for (QList<EcheanceASaisir> dues = echeances.qEcheancesASaisir(); !dues.isEmpty();
         dues = echeances.qEcheancesASaisir()) {
        const std::optional<Echeance> e = echeances.RechercheEcheance(dues.first().codeEcheance);
        exige(e.has_value(), "échéance introuvable");
        // The "ech <code>" comment is what controleEcheances counts to know how many occurrences
        // each schedule has booked.
        const QString commentaire = QStringLiteral("ech %1").arg(e->codeEcheance);
        if (e->typeEcheance == ECHEANCE_VIREMENT) {
            SaisieVirement v;
            v.mode = ModeSaisie::Echeance;
            v.codeCompteDebit = e->codeCompte;
            v.codeCompteCredit = e->codeCompteCredit;
            v.codeDevise = e->codeDevise;
            v.montant = e->montantDeviseEcheance;
            v.dateOperation = e->dateProchaineEcheance;
            v.commentaires = commentaire;
            exige(echeances.SaisitOccurrence(e->codeEcheance, v).accepte(), "virement planifié refusé");
        } else {
            SaisieOperation s;
            s.mode = ModeSaisie::Echeance;
            s.codeCompte = e->codeCompte;
            s.codeDevise = e->codeDevise;
            s.debit = e->montantDeviseEcheance;
            s.dateOperation = e->dateProchaineEcheance;
            s.libelleTiers = e->libelleTiers;
            s.commentaires = commentaire;
            SaisieLigneVentilation ligne;
            ligne.categorie = QStringLiteral("Logement");
            ligne.debit = e->montantDeviseEcheance;
            s.ventilation = {ligne};
            exige(echeances.SaisitOccurrence(e->codeEcheance, s).accepte(), "occurrence refusée");
        }
    }
    dossier->FermeFichier();
}

// Each schedule has moved on by exactly the occurrences booked from it, and is gone once all were.
QStringList controleEcheances(Database& db, bool termine) {
    QStringList fautes;
    for (int code = 1; code <= kNombreEcheances; ++code) {
        Statement ops = db.prepare("SELECT COUNT(*) FROM Operations WHERE Commentaires = :Commentaire");
        ops.bind(":Commentaire", QStringLiteral("ech %1").arg(code));
        ops.next();
        const bool virement = code > kNombreEcheances - 2;
        const int operations = ops.getInt(0);
        // An entered transfer occurrence leaves two operations, so 6 tagged operations mean 3
        // occurrences. An odd count means one half is missing.
        const int saisies = virement ? operations / 2 : operations;
        if (virement && operations % 2 != 0)
            fautes << QStringLiteral("échéance %1 : un virement n'a qu'une moitié").arg(code);
        Statement e = db.prepare("SELECT NombreEcheancesRestantes, DateProchaineEcheance FROM Echeances "
                                 "WHERE CodeEcheance = :Code");
        e.bind(":Code", code);
        if (termine && saisies != kOccurrencesParEcheance)
            fautes << QStringLiteral("travail fini mais échéance %1 saisie %2 fois").arg(code).arg(saisies);
        // A schedule row may disappear only once all ten of its occurrences are booked.
        if (!e.next()) {
            if (saisies != kOccurrencesParEcheance)
                fautes
                    << QStringLiteral("échéance %1 supprimée après %2 occurrence(s)").arg(code).arg(saisies);
            continue;
        }
        // A schedule moves one month per entry. For example, code 3 after 4 entries must show
        // 2023-05-03 with 10 − 4 = 6 remaining.
        const QDate attendue = QDate(2023, 1, 1).addDays(code - 1).addMonths(saisies);
        if (e.getInt(0) != kOccurrencesParEcheance - saisies || e.getDate(1) != attendue)
            fautes << QStringLiteral("échéance %1 : %2 occurrence(s) saisie(s) mais %3 restante(s) au %4")
                          .arg(code)
                          .arg(saisies)
                          .arg(e.getInt(0))
                          .arg(e.getDate(1).toString(Qt::ISODate));
    }
    return fautes;
}

// A statement of kLignesReleve transactions of 2023, debits and credits, in one OFX file.
void ecritReleve(const QString& chemin) {
    // The header and account block are fixed text; only the transaction list below varies.
    QByteArray texte =
        "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR"
        "<BANKACCTFROM><BANKID>30004<BRANCHID>00800<ACCTID>222<ACCTTYPE>CHECKING</BANKACCTFROM>"
        "<BANKTRANLIST>\n";
    QRandomGenerator alea(11);
    for (int n = 0; n < kLignesReleve; ++n) {
        const QDate date = QDate(2023, 1, 1).addDays(n % 365);
        // The sign is drawn first and the amount is 0.01 to 500.00; the sign then picks DEBIT or
        // CREDIT.
        const double montant = (alea.bounded(2) ? 1 : -1) * double(1 + alea.bounded(50000)) / 100.0;
        // .arg(n) fills both %4 places, giving a unique FITID "f<n>" and the memo, while .arg(n %
        // 97) fills %5. For example, n = 100 gives f100 and "TIERS 3".
        texte += QStringLiteral("<STMTTRN><TRNTYPE>%1<DTPOSTED>%2<TRNAMT>%3<FITID>f%4<NAME>TIERS %5"
                                "<MEMO>Ligne %4</STMTTRN>\n")
                     .arg(montant < 0 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT"),
                          date.toString(QStringLiteral("yyyyMMdd")), QString::number(montant, 'f', 2))
                     .arg(n)
                     .arg(n % 97)
                     .toUtf8();
    }
    texte += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    QFile fichier(chemin);
    // A short write counts as a failure, so a truncated statement never becomes a model.
    exige(fichier.open(QIODevice::WriteOnly) && fichier.write(texte) == texte.size(), "relevé non écrit");
}

// The import wizard's path, in create mode: read, prepared, then "Terminer", the one write.
void travailleImport(const Modeles& modeles, const QString& chemin, const std::function<void()>& pret) {
    // Reading, checking and preparing the lines all happen before pret(), so the kill can only
    // land inside Importe, the single write.
    DossierEnfant dossier(chemin);
    ImportFichier import(*dossier);
    ParametresImportFichier p;
    p.type = TypeFichierImport::OFX;
    p.chemin = modeles.chemin(kReleve);
    p.indexReleve = 0;
    p.codeCompte = compte(*dossier, "Courant");
    p.codeDevise = QStringLiteral("EUR");
    p.mode = ModeImport::Creer;
    exige(!import.LitReleves(p.chemin).refus, "relevé illisible");
    exige(import.ControleParametres(p).accepte(), "paramètres refusés");
    exige(import.LitLignes(p).reussi(), "lignes non lues");
    import.PrepareLignes(p);
    pret();
    exige(import.Importe(p).reussi(), "import refusé");
    dossier->FermeFichier();
}

QStringList controleImport(Database& db, bool termine) {
    const qint64 importees = db.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Operations"));
    // Killed with nothing imported is accepted; otherwise all 10000 must be there. For example, a
    // kill leaving 5000 operations is a fault.
    if ((importees != 0 || termine) && importees != kLignesReleve)
        return {QStringLiteral("import partiel : %1 opération(s) sur %2").arg(importees).arg(kLignesReleve)};
    return {};
}

// A year of split operations to fill the budget from.
void remplitBudget(TdmDossier& dossier) {
    remplitComptes(dossier);
    // The fixed seed gives every run the same 400 split operations of 2023 on Courant, so the
    // budget reference stays valid.
    QRandomGenerator alea(13);
    for (int n = 0; n < 400; ++n) {
        SaisieOperation s;
        s.codeCompte = compte(dossier, "Courant");
        s.codeDevise = QStringLiteral("EUR");
        const qint64 centimes = 100 + alea.bounded(30000);
        s.debit = double(centimes) / 100.0;
        s.dateOperation = QDate(2023, 1, 1).addDays(alea.bounded(365));
        s.ventilation = ventile(centimes, 1 + alea.bounded(3), alea);
        exige(dossier.dmOperations().EnregistreOperation(s).accepte(), "opération refusée");
    }
}

// The filter keeps only the rows of the two budget tables, in the sorted order Contenu gives, so
// two dossiers' budgets compare line by line.
QStringList lignesBudget(TdmDossier& dossier) {
    QStringList lignes;
    for (const QString& ligne : Contenu(dossier))
        if (ligne.startsWith(QLatin1String("Budgets;")) || ligne.startsWith(QLatin1String("LignesBudgets;")))
            lignes << ligne;
    return lignes;
}

} // namespace

Genre GenreEcritures() {
    // The braces fill Genre's fields in declaration order: nom, variantes, prepare, modele,
    // travaille, controle. ouvertAuDepart keeps its default of true, so the probe runs while the
    // child works.
    return {QStringLiteral("écritures"),
            1,
            [](Modeles& m) { CreeModele(m.chemin(kModeleComptes), remplitComptes); },
            [](const Modeles& m, int) { return m.chemin(kModeleComptes); },
            [](const Modeles&, const QString& chemin, int, const std::function<void()>& pret) {
                travailleEcritures(chemin, pret);
            },
            [](const Modeles&, const Essai& e) {
                // ControleDossier runs the shared checks and then this one. The variant is ignored
                // because there is only one.
                return ControleDossier(e.chemin, std::nullopt,
                                       [&e](TdmDossier& d) { return controleEcritures(d.db(), e.termine); });
            }};
}

Genre GenreEcheances() {
    return {QStringLiteral("échéances"),
            1,
            [](Modeles& m) { CreeModele(m.chemin(kModeleEcheances), remplitEcheances); },
            [](const Modeles& m, int) { return m.chemin(kModeleEcheances); },
            [](const Modeles&, const QString& chemin, int, const std::function<void()>& pret) {
                travailleEcheances(chemin, pret);
            },
            [](const Modeles&, const Essai& e) {
                return ControleDossier(e.chemin, std::nullopt,
                                       [&e](TdmDossier& d) { return controleEcheances(d.db(), e.termine); });
            }};
}

Genre GenreImport() {
    return {QStringLiteral("import OFX"),
            1,
            [](Modeles& m) {
                // The statement is written into the models folder, and the child reads it from
                // there through modeles.chemin(kReleve).
                CreeModele(m.chemin(kModeleComptes), remplitComptes);
                ecritReleve(m.chemin(kReleve));
            },
            [](const Modeles& m, int) { return m.chemin(kModeleComptes); },
            [](const Modeles& m, const QString& chemin, int, const std::function<void()>& pret) {
                travailleImport(m, chemin, pret);
            },
            [](const Modeles&, const Essai& e) {
                return ControleDossier(e.chemin, std::nullopt,
                                       [&e](TdmDossier& d) { return controleImport(d.db(), e.termine); });
            }};
}

Genre GenreBudget() {
    return {QStringLiteral("budget"),
            1,
            [](Modeles& m) {
                // The reference budget is built once on a copy, opened with the same trial clock
                // as the child, so both compute the budget for the same day.
                CreeModele(m.chemin(kModeleBudget), remplitBudget);
                // The budget a finished creation gives, made once on a copy.
                const QString copie = m.chemin(QStringLiteral("budget-reference.tvd"));
                QFile::copy(m.chemin(kModeleBudget), copie);
                const HorlogeFixe horloge(MaintenantEssai());
                TdmDossier dossier(horloge);
                exige(dossier.OuvreFichier(copie).etat == EtatOuverture::Ouvert, "copie non ouverte");
                exige(dossier.dmBudgets().CreeBudget(DossierOperations::budgetDuPasse()).accepte(),
                      "budget refusé");
                // The reference holds the budget rows exactly as lignesBudget lists them, for the
                // controle below to compare with.
                m.references[QStringLiteral("budget")] = lignesBudget(dossier);
                dossier.FermeFichier();
            },
            [](const Modeles& m, int) { return m.chemin(kModeleBudget); },
            [](const Modeles&, const QString& chemin, int, const std::function<void()>& pret) {
                // Opening comes before pret(), so only CreeBudget lies in the killable span.
                DossierEnfant dossier(chemin);
                pret();
                exige(dossier->dmBudgets().CreeBudget(DossierOperations::budgetDuPasse()).accepte(),
                      "budget refusé");
                dossier->FermeFichier();
            },
            [](const Modeles& m, const Essai& e) {
                return ControleDossier(e.chemin, std::nullopt, [&m, &e](TdmDossier& d) {
                    const QStringList lignes = lignesBudget(d);
                    const QStringList attendues = m.references.value(QStringLiteral("budget"));
                    // No budget rows is accepted only after a kill; any rows present must equal
                    // the reference in full. The creation therefore leaves either nothing or the
                    // whole budget.
                    if ((!lignes.isEmpty() || e.termine) && lignes != attendues)
                        return QStringList{QStringLiteral("budget partiel : ") +
                                           DifferenceContenus(attendues, lignes)};
                    return QStringList{};
                });
            }};
}
