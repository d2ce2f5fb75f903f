/*
 * Fills an open dossier with a reproducible demonstration history: accounts, monthly exchange
 * rates, payees, several years of operations with split lines and transfers, monthly schedules,
 * loans, a budget, tasks and balance limits. A splitmix64 generator seeded from ParametresDemo
 * drives every random choice. The same seed on the same day therefore gives the same dossier, as
 * long as the order of the draws is kept. Generateur::genere runs every step inside one
 * transaction, in an order where later steps read what earlier ones wrote. Payees, operations,
 * split lines, transfers, schedules, tasks and limits go straight through prepared statements
 * rather than through the modules' save methods. GenereDossierDemo turns a RefusDemo into a
 * refusal message; database errors pass through.
 */
#include "demo/GenerateurDemo.h"

#include "accounts/LibComptes.h"
#include "accounts/LibOperations.h"
#include "accounts/LibVentilation.h"
#include "app/Dates.h"
#include "app/Global.h"
#include "app/Horloge.h"
#include "demo/DemoBudgets.h"
#include "demo/DemoEmprunts.h"
#include "demo/RefusDemo.h"
#include "dossier/Dossier.h"
#include "lists/LibCategories.h"
#include "lists/LibDevises.h"
#include "schedule/LibEcheances.h"
#include "store/Database.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// splitmix64: the same sequence on every platform and compiler for a given seed.
class Aleatoire final {
public:
    explicit Aleatoire(quint64 graine) : m_etat(graine) {}

    // One splitmix64 step: the state advances by a fixed increment, then the result is mixed by
    // shifts and multiplications. Changing any constant makes every seed give another dossier.
    quint64 suivant() {
        quint64 z = (m_etat += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    int entier(int n) { return n <= 1 ? 0 : int(suivant() % quint64(n)); }
    // In [0, 1).
    double reel() { return double(suivant() >> 11) * 0x1.0p-53; }
    // True with probability p. For example, chance(0.03) holds for about 3 draws in 100. Each call
    // consumes one draw, even when the caller ignores the outcome.
    bool chance(double p) { return reel() < p; }
    // Spread evenly on a logarithmic scale, as prices are; rounded to the cent.
    double montant(double min, double max) { return ArrondiDecimales(2, min * std::pow(max / min, reel())); }

private:
    quint64 m_etat;
};

// The fixed description of one demonstration account. Its index in kComptes is how the rest of the
// generator names an account: m_comptes, m_devisesComptes, m_cheques, m_flux, Reguliere::compte
// and the limits all use that index.
struct CompteDemo {
    const char* libelle;
    const char* devise;
    double soldeInitial;
    double poids; // share of the everyday operations
    const char* banque;
    const char* logo; // one of the logos shipped with the program
};

// The weights add up to 1 and compteAuHasard walks them in this order. The savings account has
// weight 0, so it is never drawn for a random operation. Reordering the rows changes which account
// every index in kRegulieres and fixeLimitesComptes refers to.
const CompteDemo kComptes[] = {
    {"Compte courant", "EUR", 1850.0, 0.55, "Crédit Régional", "Banque"},
    {"Compte joint", "EUR", 920.0, 0.24, "Crédit Régional", "Banque"},
    {"Livret d'épargne", "EUR", 6400.0, 0.0, "Crédit Régional", "Epargne"}, // reached by transfers only
    {"Compte dollars", "USD", 2500.0, 0.13, "Banque des Deux Rives", "Banque"},
    {"Compte sterling", "GBP", 1200.0, 0.08, "Banque des Deux Rives", "Banque"},
};
constexpr int kNombreComptes = int(std::size(kComptes));
// Index of the account that takes most regular payments and is the only one with deferred card
// payments. Its code also goes to the home loan's repayment schedule.
constexpr int kCompteCourant = 0;

// Kinds of shop: the payees' first word, where their sales go, their price range.
struct Commerce {
    const char* nom;
    const char* categorie;
    const char* sousCategorie; // nullptr: the category itself
    double min;
    double max;
    int frequence; // relative number of visits
};

// Each kind of shop gets one payee per name in kNoms, and its category is looked up by the labels
// given here. The frequencies add up to 88, so a bakery comes up about 20 visits in 88.
const Commerce kCommerces[] = {
    {"Boulangerie", "Alimentation", "Boulangerie", 1.2, 28.0, 20},
    {"Supermarché", "Alimentation", "Supermarché", 8.0, 240.0, 18},
    {"Restaurant", "Alimentation", "Restaurant", 12.0, 120.0, 6},
    {"Pharmacie", "Santé", "Pharmacie", 3.5, 85.0, 5},
    {"Cabinet", "Santé", "Médecin", 25.0, 70.0, 2},
    {"Garage", "Transport", "Entretien véhicule", 35.0, 950.0, 1},
    {"Station", "Transport", "Carburant", 25.0, 110.0, 7},
    {"Librairie", "Loisirs", "Culture", 6.0, 75.0, 4},
    {"Cinéma", "Loisirs", "Sorties", 8.0, 45.0, 3},
    {"Club de sport", "Loisirs", "Sport", 12.0, 65.0, 2},
    {"Boutique", "Habillement", nullptr, 15.0, 190.0, 4},
    {"Quincaillerie", "Logement", "Entretien", 4.0, 160.0, 3},
    {"Fleuriste", "Cadeaux et dons", nullptr, 12.0, 75.0, 2},
    {"Parking", "Transport", "Péage et stationnement", 1.5, 32.0, 10},
    {"Crèche", "Enfants", "Garde", 60.0, 480.0, 1},
};
constexpr int kNombreCommerces = int(std::size(kCommerces));

// Twenty names. Together with the fifteen kinds of shop they make 300 shop payees, stored at
// commerce * kNombreNoms + name.
const char* const kNoms[] = {"Martin", "Bernard", "Dubois",   "Thomas", "Robert",  "Richard",  "Petit",
                             "Durand", "Leroy",   "Moreau",   "Simon",  "Laurent", "Lefebvre", "Michel",
                             "Garcia", "David",   "Bertrand", "Roux",   "Vincent", "Fournier"};
constexpr int kNombreNoms = int(std::size(kNoms));

// A monthly payment, booked on its day each month and kept as a schedule. An income that feeds an
// account covers at least what the account spent since the previous one, so that its balance
// stays near its opening one whatever the number of operations.
struct Reguliere {
    const char* libelle;
    const char* tiers;
    int compte;
    int sens;
    double montant;
    int jour;
    const char* paiement;
    const char* categorie; // nullptr for a transfer
    const char* sousCategorie;
    int compteCredit; // -1 unless a transfer
    bool alimente;    // the amount covers what the fed account spent since
};

// Row order matters. evenementsReguliers drops series from the end when they would be too many, so
// the salary is kept longest. operationAleatoire also uses the payee of the third row for its
// random transfers. compte and compteCredit are indexes in kComptes.
const Reguliere kRegulieres[] = {
    {"Salaire", "Atelier Nord", 0, SENS_CREDIT, 2650.0, 28, "Virement", "Salaires", "Salaire", -1, true},
    {"Loyer", "Agence du Parc", 0, SENS_DEBIT, 820.0, 5, "Prélèvement", "Logement", "Loyer", -1, false},
    {"Épargne mensuelle", "Moi-même", 0, SENS_DEBIT, 150.0, 2, "Virement", nullptr, nullptr, 2, false},
    {"Électricité", "Énergie Services", 1, SENS_DEBIT, 74.0, 10, "Prélèvement", "Logement", "Électricité", -1,
     false},
    {"Alimentation compte joint", "Moi-même", 0, SENS_DEBIT, 400.0, 1, "Virement", nullptr, nullptr, 1, true},
    {"Téléphone", "Télécom Plus", 0, SENS_DEBIT, 19.99, 12, "Prélèvement", "Télécommunications", "Téléphone",
     -1, false},
    {"Assurance habitation", "Mutuelle de l'Ouest", 1, SENS_DEBIT, 23.5, 3, "Prélèvement", "Assurances",
     "Habitation", -1, false},
    {"Honoraires", "Harbor Consulting", 3, SENS_CREDIT, 1200.0, 25, "Virement", "Salaires", "Primes", -1,
     true},
    {"Loyers perçus", "Thames Lettings", 4, SENS_CREDIT, 650.0, 15, "Virement", "Revenus du patrimoine",
     "Loyers perçus", -1, true},
};

QString texte(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct TiersDemo {
    int code;
    QString libelle;
};

// A split line about to be written.
struct LigneDemo {
    int categorie;
    int sens;
    double montant;
};

// Holds everything one run needs: the random stream, the calendar, the codes of the rows it
// created and the running summary. genere appends to its vectors, so each instance serves a single
// run.
class Generateur final {
public:
    // A negative operation count is taken as 0. Today is read once, so every date in the run is
    // computed against the same day.
    Generateur(TdmDossier& dossier, const ParametresDemo& p)
        : m_dossier(dossier), m_db(dossier.db()), m_alea(p.graine),
          m_aujourdhui(dossier.horloge().aujourdhui()), m_nombre(std::max(0, p.nombreOperations)) {}

    // The steps depend on each other. Payees come before operations, and the next split-line code
    // is read before anything writes split lines. Operations come before schedules so that
    // split-line codes keep counting up. The current account's code is needed by the loans, and
    // the past year's operations by the budget that is filled from them. Balances are recomputed
    // last, once every row exists, and commit is reached only after every step has returned.
    BilanDemo genere() {
        Transaction transaction(m_db);
        prepareCalendrier();
        creeComptes();
        creeTaux();
        creeTiers();
        // Read once. From here on, ecrit and creeEcheances hand out split-line codes themselves by
        // incrementing this counter.
        m_codeVentilation = m_dossier.dmVentilation().CalculeCodeVentilation();
        creeOperations();
        creeEcheances();
        const BilanDemoEmprunts emprunts = GenereEmpruntsDemo(m_dossier, m_comptes[kCompteCourant]);
        m_bilan.echeances += emprunts.echeances;
        m_bilan.lignesVentilation += emprunts.lignesVentilation;
        m_bilan.emprunts = emprunts.emprunts;
        m_bilan.budgets = GenereBudgetDemo(m_dossier);
        creeTaches();
        fixeLimitesComptes();
        // Each account's counter has moved past every cheque written on it, so the last number
        // issued goes back to that account.
        for (int c = 0; c < kNombreComptes; ++c)
            m_dossier.dmComptes().FixeDernierNumeroCheque(m_comptes[c], 1, m_cheques[c]);
        m_dossier.dmComptes().CalculeSoldesComptes();
        transaction.commit();
        return m_bilan;
    }

private:
    void prepareCalendrier() {
        // Three years of history, plus one more per 20000 operations, capped at 15. For example,
        // 100000 operations give 8 years.
        const int annees = std::clamp(3 + m_nombre / 20000, 3, 15);
        // The history starts on the 1st of today's month that many years back. Its first month is
        // therefore complete and its last one runs only up to today.
        m_debut = QDate(m_aujourdhui.year() - annees, m_aujourdhui.month(), 1);
        m_nombreJours = int(m_debut.daysTo(m_aujourdhui)) + 1;
        m_jours.reserve(size_t(m_nombreJours) + 40);
        // One stored date per day, plus 40 more after today for value dates that fall later, such
        // as a deferred card's end of month.
        for (int i = 0; i < m_nombreJours + 40; ++i)
            m_jours.push_back(m_debut.addDays(i).toString(FORMAT_DATE_STOCKEE));
    }

    // A date inside the prepared range is looked up; any other date is formatted on the spot in
    // the same stored format.
    QString jour(const QDate& date) const {
        const qint64 i = m_debut.daysTo(date);
        return i >= 0 && i < qint64(m_jours.size()) ? m_jours[size_t(i)] : date.toString(FORMAT_DATE_STOCKEE);
    }

    void creeComptes() {
        TdmComptes& comptes = m_dossier.dmComptes();
        for (const CompteDemo& c : kComptes) {
            Compte compte;
            compte.libelleCompte = texte(c.libelle);
            compte.codeDevise = texte(c.devise);
            compte.soldeInitial = c.soldeInitial;
            compte.modePaiementDefaut = QStringLiteral("Carte bancaire");
            compte.libelleBanque = texte(c.banque);
            compte.logoBanque = texte(c.logo);
            compte.intituleCompte = QStringLiteral("M. et Mme Durand");
            // A made-up branch, so that the bank identity sheet of the demo is complete.
            const int rang = int(m_comptes.size()) + 1;
            compte.adresseDomiciliation1 = QStringLiteral("Agence Centre");
            compte.adresseDomiciliation2 = QStringLiteral("12 place de la République");
            compte.codePostalDomiciliation = QStringLiteral("69002");
            compte.villeDomiciliation = QStringLiteral("Lyon");
            compte.codeBanque = QStringLiteral("19990");
            compte.codeGuichet = QStringLiteral("00420");
            // rang is the account's position counting from 1, so every account gets its own
            // number, key and IBAN. For example, the third gets account number 00042100003 and key
            // 33.
            compte.numeroCompte = QStringLiteral("0004210%1").arg(rang, 4, 10, QLatin1Char('0'));
            compte.cleRIB = QStringLiteral("%1").arg(11 * rang % 97, 2, 10, QLatin1Char('0'));
            compte.codeIBAN = QStringLiteral("FR76 1999 0004 2000 0421 0%1 %2")
                                  .arg(rang, 3, 10, QLatin1Char('0'))
                                  .arg(compte.cleRIB);
            compte.codeSWIFT = QStringLiteral("CREGFRPPXXX");
            ExigeAccord(comptes.EnregistreCompte(compte));
            // m_comptes, m_devisesComptes and m_cheques grow in step, so index c in each one
            // refers to kComptes[c].
            m_comptes.push_back(compte.codeCompte);
            m_devisesComptes.push_back(indexDevise(compte.codeDevise));
            // Cheque counters start at 2400000, plus 100000 per account position, plus up to 4999
            // at random. The first account therefore starts between 2500000 and 2504999.
            m_cheques.push_back(2400000 + 100000 * int(m_comptes.size()) + m_alea.entier(5000));
        }
        // The dossier currency also gets an index, appended after the accounts' currencies if none
        // of them is that currency.
        m_deviseDossier = indexDevise(m_dossier.DonneDeviseDossier());
        m_bilan.comptes = kNombreComptes;
    }

    // Gives a currency's position in m_devises, appending it the first time it is met. Positions
    // never change afterwards, which the rate cache relies on.
    int indexDevise(const QString& code) {
        const qsizetype i = m_devises.indexOf(code);
        if (i >= 0)
            return int(i);
        m_devises << code;
        return int(m_devises.size() - 1);
    }

    // One rate a month, the dollar and the pound wandering around their usual values.
    void creeTaux() {
        TdmDevises& devises = m_dossier.dmDevises();
        const QString euro = TdmDossier::DonneDeviseEuro();
        double dollar = 1.12;
        double livre = 0.86;
        for (QDate mois = m_debut; mois <= m_aujourdhui; mois = mois.addMonths(1)) {
            // A monthly random walk, at most 1.5% for the dollar and 1% for the pound, held within
            // fixed bounds. For example, a draw of 0.9 moves the dollar by (0.9 − 0.5) × 0.03 =
            // +1.2%.
            dollar = std::clamp(dollar * (1.0 + (m_alea.reel() - 0.5) * 0.03), 0.95, 1.35);
            livre = std::clamp(livre * (1.0 + (m_alea.reel() - 0.5) * 0.02), 0.70, 0.95);
            const double d = ArrondiDecimales(4, dollar);
            const double l = ArrondiDecimales(4, livre);
            for (const auto& [devise, taux] :
                 {std::pair{QStringLiteral("USD"), d}, {QStringLiteral("GBP"), l}})
                ExigeAccord(devises.FixeTauxChange(devise, euro, taux, 1.0 / taux, mois));
        }
    }

    // Rates read once per pair and day; the table Change is read from the file while the
    // transaction that wrote it is open.
    double taux(int de, int vers, const QDate& date) {
        if (de == vers)
            return 1.0;
        // The day is clamped into the prepared calendar. Dates before or after it share the first
        // or last slot, which holds the rate read for the first such date asked.
        const qint64 j = std::clamp<qint64>(m_debut.daysTo(date), 0, qint64(m_jours.size()) - 1);
        // One vector per ordered pair of currency indexes, at from * 8 + to in the 64-slot array.
        // NaN marks a day whose rate has not been read yet.
        std::vector<double>& paire = m_taux[size_t(de * 8 + vers)];
        if (paire.empty())
            paire.assign(m_jours.size(), std::numeric_limits<double>::quiet_NaN());
        double& t = paire[size_t(j)];
        if (std::isnan(t))
            t = m_dossier.dmDevises().TauxChange(m_devises[de], m_devises[vers], date);
        return t;
    }

    // Looks up a top-level category by label, then its sub-category when one is named. A negative
    // top-level code is returned as it is, without looking for a sub-category.
    int categorie(const char* libelle, const char* sousCategorie) {
        TdmCategories& categories = m_dossier.dmCategories();
        const int code = categories.CodeCategorieParLibelle(texte(libelle));
        if (!sousCategorie || code < 0)
            return code;
        return categories.CodeSousCategorieParLibelle(code, texte(sousCategorie));
    }

    void creeTiers() {
        // One prepared statement is rebound for every payee, and each new code is read back
        // through lastInsertId.
        Statement insere = m_db.prepare("INSERT INTO Tiers (LibelleTiers, CodeCategorieParDefaut, Ville) "
                                        "VALUES (:LibelleTiers, :Categorie, :Ville)");
        const QStringList villes = {QStringLiteral("NANTES"), QStringLiteral("RENNES"),
                                    QStringLiteral("ANGERS"), QStringLiteral("TOURS")};
        for (const Commerce& c : kCommerces) {
            // m_categoriesCommerces gets one category per kind of shop, in kCommerces order, and
            // operationAleatoire indexes it by shop.
            const int code = categorie(c.categorie, c.sousCategorie);
            m_categoriesCommerces.push_back(code);
            for (const char* nom : kNoms) {
                const QString libelle = texte(c.nom) + QLatin1Char(' ') + texte(nom);
                insere.bind(":LibelleTiers", libelle)
                    .bind(":Categorie", code)
                    .bind(":Ville", villes[m_alea.entier(int(villes.size()))])
                    .exec();
                // Payees are pushed in name order within each shop, so shop s with name n sits at
                // s * kNombreNoms + n.
                m_tiers.push_back({int(m_db.lastInsertId()), libelle});
                ++m_bilan.tiers;
            }
        }
        const auto ajoute = [&](const QString& libelle, int code) {
            insere.bind(":LibelleTiers", libelle).bind(":Categorie", code).bind(":Ville", QString()).exec();
            ++m_bilan.tiers;
            return TiersDemo{int(m_db.lastInsertId()), libelle};
        };
        for (const Reguliere& r : kRegulieres) {
            const QString libelle = texte(r.tiers);
            const auto deja = std::find_if(m_tiersReguliers.begin(), m_tiersReguliers.end(),
                                           [&](const TiersDemo& t) { return t.libelle == libelle; });
            // m_tiersReguliers gets exactly one entry per kRegulieres row, in the same order. Rows
            // with the same payee label reuse the first row's entry instead of inserting it again.
            // Transfers get default category 0.
            m_tiersReguliers.push_back(
                deja != m_tiersReguliers.end()
                    ? *deja
                    : ajoute(libelle, r.categorie ? categorie(r.categorie, r.sousCategorie) : 0));
        }
        // The payee of the health reimbursements drawn in operationAleatoire. Their category is
        // kept separately for their split lines.
        m_remboursement = ajoute(QStringLiteral("Caisse d'assurance maladie"),
                                 categorie("Remboursements", "Sécurité sociale"));
        m_categorieRemboursement = categorie("Remboursements", "Sécurité sociale");
    }

    // --- Operations ---

    struct Evenement {
        QDate date;
        int serie;
    };

    // Lists each month's regular payments, dropping series from the end of kRegulieres until they
    // fill at most a third of the requested operations. A transfer counts twice because it writes
    // two rows. For example, with 300 operations over 37 months the cap is 100, and only the first
    // two series, about 74 rows, fit. The number kept goes to m_series, and the events come out
    // sorted by date.
    std::vector<Evenement> evenementsReguliers(int& nombreOperations) {
        int series = int(std::size(kRegulieres));
        std::vector<Evenement> evenements;
        for (;;) {
            evenements.clear();
            nombreOperations = 0;
            for (QDate mois = m_debut; mois <= m_aujourdhui; mois = mois.addMonths(1))
                for (int s = 0; s < series; ++s) {
                    const QDate date(mois.year(), mois.month(),
                                     std::min(kRegulieres[s].jour, mois.daysInMonth()));
                    if (date < m_debut || date > m_aujourdhui)
                        continue;
                    evenements.push_back({date, s});
                    nombreOperations += kRegulieres[s].compteCredit >= 0 ? 2 : 1;
                }
            if (series == 0 || nombreOperations <= m_nombre / 3)
                break;
            --series;
        }
        m_series = series;
        // stable_sort keeps the series order within a day, so same-day payments are written in
        // kRegulieres order.
        std::stable_sort(evenements.begin(), evenements.end(),
                         [](const Evenement& a, const Evenement& b) { return a.date < b.date; });
        return evenements;
    }

    // Walks the history day by day. It first writes that day's regular payments, then random
    // operations until they reach the share due by that day. The three statements are prepared
    // once and shared by ecrit and ecritVirement, then released. creeEcheances prepares
    // m_insereLigne again.
    void creeOperations() {
        m_insereOperation = std::make_unique<Statement>(m_db.prepare(
            "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, CodeTiers, LibelleTiers, "
            "ModePaiement, "
            "NumeroCheque, NombreLignesVentilation, CodeVentilation, CodeDevise, SensOperation, "
            "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, EtatOperation, Commentaires, "
            "DateDebit) VALUES (:TypeOperation, :CodeCompte, :DateOperation, :CodeTiers, :LibelleTiers, "
            ":ModePaiement, :NumeroCheque, :NombreLignesVentilation, :CodeVentilation, :CodeDevise, "
            ":SensOperation, "
            ":MontantDeviseOperation, :MontantDeviseCompte, :MontantDeviseDossier, :EtatOperation, "
            ":Commentaires, "
            ":DateDebit)"));
        m_insereLigne = std::make_unique<Statement>(m_db.prepare(
            "INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, "
            "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, Commentaires) VALUES "
            "(:CodeVentilation, :NumeroLigne, :CodeCategorie, :SensVentilation, :MontantDeviseOperation, "
            ":MontantDeviseCompte, :MontantDeviseDossier, '')"));
        m_insereVirement = std::make_unique<Statement>(m_db.prepare(
            "INSERT INTO Virements (CodeOperationDebit, CodeOperationCredit) VALUES (:Debit, :Credit)"));

        int reguliers = 0;
        const std::vector<Evenement> evenements = evenementsReguliers(reguliers);
        // Regular rows never exceed a third of m_nombre, and are 0 when no series fits. This
        // difference is therefore never negative, and regular plus random rows come to m_nombre.
        const int aleatoires = m_nombre - reguliers;
        size_t prochain = 0;
        int faits = 0;
        for (int j = 0; j < m_nombreJours; ++j) {
            const QDate date = m_debut.addDays(j);
            for (; prochain < evenements.size() && evenements[prochain].date == date; ++prochain)
                operationReguliere(kRegulieres[evenements[prochain].serie], date);
            // The share due grows linearly with the day. With 1000 random rows over 1000 days, 1
            // is due after the first day and all 1000 after the last. qint64 keeps the product
            // from overflowing int.
            const int cible = int(qint64(aleatoires) * (j + 1) / m_nombreJours);
            while (faits < cible)
                faits += operationAleatoire(date, aleatoires - faits);
        }
        m_insereOperation.reset();
        m_insereLigne.reset();
        m_insereVirement.reset();
    }

    // Subtracts each weight from a draw in [0, 1) until the result goes below zero. For example,
    // 0.8 leaves 0.25, then 0.01 after the joint account, stays at 0.01 past the zero-weight
    // savings account, and goes negative on the dollar account. A remainder left by rounding falls
    // back to the current account.
    int compteAuHasard() {
        double r = m_alea.reel();
        for (int c = 0; c < kNombreComptes; ++c) {
            r -= kComptes[c].poids;
            if (r < 0.0)
                return c;
        }
        return kCompteCourant;
    }

    int commerceAuHasard() {
        // Computed once for the program's lifetime: the frequencies add up to 88.
        static const int total = [] {
            int t = 0;
            for (const Commerce& c : kCommerces)
                t += c.frequence;
            return t;
        }();
        // The same walk as compteAuHasard, on whole numbers: a draw from 0 to 19 is the bakery,
        // and 20 to 37 the supermarket.
        int r = m_alea.entier(total);
        for (int c = 0; c < kNombreCommerces; ++c) {
            r -= kCommerces[c].frequence;
            if (r < 0)
                return c;
        }
        return 0;
    }

    // States as a real ledger shows them: old operations cleared, recent ones partly, a few
    // cancelled, card payments deferred until their value date.
    int etat(const QDate& date, const QDate& valeur) {
        // A payment whose value date is after both today and its own date is deferred, and this
        // path consumes no draw. Otherwise a row is cancelled 4 times in 1000. If not, it is
        // cleared with probability 0.97 when more than 40 days old, and 0.3 otherwise.
        if (valeur > m_aujourdhui && date < valeur)
            return ETAT_DIFFEREE;
        if (m_alea.chance(0.004))
            return ETAT_ANNULEE;
        const bool ancienne = date.daysTo(m_aujourdhui) > 40;
        return m_alea.chance(ancienne ? 0.97 : 0.3) ? ETAT_POINTEE : ETAT_NON_POINTEE;
    }

    // One operation about to be written. ecritVirement reuses it for both sides of a transfer.
    struct Ecriture {
        int type = TYPE_ORDINAIRE;
        int compte = 0; // index in kComptes
        QDate date;
        QDate valeur;
        const TiersDemo* tiers = nullptr;
        QString paiement;
        QString cheque;
        int devise = 0; // index in m_devises
        int sens = SENS_DEBIT;
        double montant = 0.0;
        QString commentaire;
        std::vector<LigneDemo> lignes;
    };

    // Writes the split lines first, under a fresh split code, then the operation row that carries
    // that code and the line count. Every amount is stored in the operation's currency and
    // converted at that day's rate into the account's and the dossier's currencies, rounded to the
    // cent. The account-currency amount also moves m_flux, negatively for a debit. Returns the new
    // operation's code.
    int ecrit(const Ecriture& e) {
        const double tauxCompte = taux(e.devise, m_devisesComptes[size_t(e.compte)], e.date);
        const double tauxDossier = taux(e.devise, m_deviseDossier, e.date);
        int codeVentilation = 0;
        if (!e.lignes.empty()) {
            codeVentilation = m_codeVentilation++;
            int numero = 0;
            for (const LigneDemo& l : e.lignes) {
                m_insereLigne->bind(":CodeVentilation", codeVentilation)
                    .bind(":NumeroLigne", ++numero)
                    .bind(":CodeCategorie", l.categorie)
                    .bind(":SensVentilation", l.sens)
                    .bind(":MontantDeviseOperation", l.montant)
                    .bind(":MontantDeviseCompte", ArrondiDecimales(2, l.montant * tauxCompte))
                    .bind(":MontantDeviseDossier", ArrondiDecimales(2, l.montant * tauxDossier))
                    .exec();
            }
            m_bilan.lignesVentilation += numero;
        }
        // The payee's code is bound as -1, with an empty label, when there is no payee. etat is
        // called inside this chain and consumes draws, so moving the call changes every later draw
        // for a given seed.
        m_insereOperation->bind(":TypeOperation", e.type)
            .bind(":CodeCompte", m_comptes[size_t(e.compte)])
            .bind(":DateOperation", jour(e.date))
            .bind(":CodeTiers", e.tiers ? e.tiers->code : -1)
            .bind(":LibelleTiers", e.tiers ? e.tiers->libelle : QStringLiteral(""))
            .bind(":ModePaiement", e.paiement)
            .bind(":NumeroCheque", e.cheque.isNull() ? QStringLiteral("") : e.cheque)
            .bind(":NombreLignesVentilation", int(e.lignes.size()))
            .bind(":CodeVentilation", codeVentilation)
            .bind(":CodeDevise", m_devises[e.devise])
            .bind(":SensOperation", e.sens)
            .bind(":MontantDeviseOperation", e.montant)
            .bind(":MontantDeviseCompte", ArrondiDecimales(2, e.montant * tauxCompte))
            .bind(":MontantDeviseDossier", ArrondiDecimales(2, e.montant * tauxDossier))
            .bind(":EtatOperation", etat(e.date, e.valeur))
            .bind(":Commentaires", e.commentaire.isNull() ? QStringLiteral("") : e.commentaire)
            .bind(":DateDebit", jour(e.valeur))
            .exec();
        ++m_bilan.operations;
        const double montantCompte = ArrondiDecimales(2, e.montant * tauxCompte);
        m_flux[size_t(e.compte)] += e.sens == SENS_DEBIT ? -montantCompte : montantCompte;
        return int(m_db.lastInsertId());
    }

    // Writes a debit on the source and a credit on the target, both without split lines and in the
    // source's operation currency, then links the two codes in Virements. The credit's value date
    // falls 0 to 2 days after the operation date.
    void ecritVirement(Ecriture e, int compteCredit) {
        e.type = TYPE_VIREMENT;
        e.lignes.clear();
        e.commentaire = QStringLiteral("Virement du compte %1 sur %2")
                            .arg(texte(kComptes[e.compte].libelle), texte(kComptes[compteCredit].libelle));
        e.sens = SENS_DEBIT;
        const int debit = ecrit(e);
        e.compte = compteCredit;
        e.sens = SENS_CREDIT;
        e.valeur = e.date.addDays(m_alea.entier(3));
        const int credit = ecrit(e);
        m_insereVirement->bind(":Debit", debit).bind(":Credit", credit).exec();
        ++m_bilan.virements;
    }

    void operationReguliere(const Reguliere& r, const QDate& date) {
        Ecriture e;
        e.compte = r.compte;
        e.date = date;
        e.valeur = date;
        // The payee is found from the row's position in kRegulieres, so r must be an element of
        // that array.
        e.tiers = &m_tiersReguliers[size_t(&r - kRegulieres)];
        e.paiement = texte(r.paiement);
        e.devise = m_devisesComptes[size_t(r.compte)];
        e.sens = r.sens;
        e.montant = r.montant;
        // For a transfer, the fed account is the target. The joint-account top-up is therefore
        // sized by the joint account's spending, not the current account's.
        const size_t alimente = size_t(r.compteCredit >= 0 ? r.compteCredit : r.compte);
        if (r.alimente)
            e.montant = std::max(r.montant / 2.0, 10.0 * std::ceil(-m_flux[alimente] * 1.03 / 10.0));
        if (r.compteCredit >= 0) {
            ecritVirement(e, r.compteCredit);
        } else {
            e.lignes.push_back({categorie(r.categorie, r.sousCategorie), r.sens, e.montant});
            ecrit(e);
        }
        // The fed account's counter restarts after the payment, which also discards the payment's
        // own amount that ecrit just added.
        if (r.alimente)
            m_flux[alimente] = 0.0;
    }

    // One everyday operation, or a transfer when two rows remain; gives the rows written.
    int operationAleatoire(const QDate& date, int restantes) {
        // One draw r picks the kind of operation. Below 0.035 it is a transfer, when two rows
        // remain; below 0.08 a withdrawal with no payee or split line; below 0.12 a reimbursement
        // credit. Otherwise it is a purchase: by cheque below 0.19, by direct debit below 0.24, by
        // card above that. When no transfer is allowed, r below 0.035 becomes a withdrawal.
        Ecriture e;
        e.compte = compteAuHasard();
        e.date = date;
        e.valeur = date;
        e.devise = m_devisesComptes[size_t(e.compte)];
        const double r = m_alea.reel();
        if (restantes >= 2 && r < 0.035) {
            // Between any two accounts, each as often the source as the target.
            e.compte = m_alea.entier(kNombreComptes);
            e.devise = m_devisesComptes[size_t(e.compte)];
            // Drawing among the four other accounts and skipping past the source gives each of
            // them the same chance. For example, with source 2, a draw of 2 means account 3.
            int autre = m_alea.entier(kNombreComptes - 1);
            if (autre >= e.compte)
                ++autre;
            e.tiers = &m_tiersReguliers[2];
            e.paiement = QStringLiteral("Virement");
            e.montant = ArrondiDecimales(0, m_alea.montant(20.0, 600.0));
            ecritVirement(e, autre);
            return 2;
        }
        if (r < 0.08) {
            e.paiement = QStringLiteral("Retrait");
            // Withdrawals are 20 to 200, in steps of 20.
            e.montant = 20.0 * (1 + m_alea.entier(10));
            e.commentaire = QStringLiteral("Retrait au distributeur");
            ecrit(e);
            return 1;
        }
        if (r < 0.12) {
            e.tiers = &m_remboursement;
            e.paiement = QStringLiteral("Virement");
            e.sens = SENS_CREDIT;
            e.montant = m_alea.montant(8.0, 140.0);
            // The reimbursement has one credit split line on the reimbursement category, for the
            // full amount.
            e.lignes.push_back({m_categorieRemboursement, SENS_CREDIT, e.montant});
            ecrit(e);
            return 1;
        }
        const int commerce = commerceAuHasard();
        const Commerce& c = kCommerces[commerce];
        e.tiers = &m_tiers[size_t(commerce * kNombreNoms + m_alea.entier(kNombreNoms))];
        // Prices are min × (max / min) raised to a draw in [0, 1), rounded to the cent. For
        // example, a draw of 0.5 at the bakery gives 1.2 × √23.33 ≈ 5.80.
        e.montant = m_alea.montant(c.min, c.max);
        if (r < 0.19) {
            e.paiement = QStringLiteral("Chèque");
            // Cheque numbers continue from the account's counter, zero-padded to seven digits.
            e.cheque = QStringLiteral("%1").arg(++m_cheques[size_t(e.compte)], 7, 10, QLatin1Char('0'));
        } else if (r < 0.24) {
            e.paiement = QStringLiteral("Prélèvement");
        } else {
            e.paiement = QStringLiteral("Carte bancaire");
            // Abroad now and then: the payment is made in another currency.
            if (m_alea.chance(0.03))
                e.devise = m_alea.entier(int(m_devises.size()));
            // Deferred card: debited on the last day of the month.
            if (e.compte == kCompteCourant && m_alea.chance(0.5))
                e.valeur = QDate(date.year(), date.month(), date.daysInMonth());
        }
        // 8% of purchases are split into two or three lines. Every line but the last takes 20% to
        // 60% of an even share, and the last takes what is left, so the lines add up to the
        // amount. For example, 90 over 3 lines with 12 and 15 leaves 63. Of the remaining
        // purchases, 94% get one line on the shop's category and 6% get none.
        if (m_alea.chance(0.08)) {
            // Split over the shop's category and one or two others.
            const int lignes = 2 + m_alea.entier(2);
            double reste = e.montant;
            for (int i = 0; i < lignes; ++i) {
                const int cat = i == 0 ? m_categoriesCommerces[size_t(commerce)]
                                       : m_categoriesCommerces[size_t(m_alea.entier(kNombreCommerces))];
                const double part =
                    i == lignes - 1 ? reste
                                    : ArrondiDecimales(2, e.montant * (0.2 + 0.4 * m_alea.reel()) / lignes);
                reste = ArrondiDecimales(2, reste - part);
                e.lignes.push_back({cat, SENS_DEBIT, part});
            }
        } else if (!m_alea.chance(0.06)) {
            e.lignes.push_back({m_categoriesCommerces[size_t(commerce)], SENS_DEBIT, e.montant});
        }
        // One purchase in 20 gets an invoice reference made of the year and a number from 1000 to
        // 9999.
        if (m_alea.chance(0.05))
            e.commentaire = QStringLiteral("Facture %1-%2").arg(date.year()).arg(m_alea.entier(9000) + 1000);
        ecrit(e);
        return 1;
    }

    // --- Schedules of the regular payments ---

    void creeEcheances() {
        // Writes one monthly schedule per kept series, in the account's currency, with no
        // remaining count or last date. A payment that is not a transfer gets one split line whose
        // account amount equals its operation amount and whose dossier amount uses today's rate. A
        // transfer gets no split line and names the credited account.
        Statement insere = m_db.prepare(
            "INSERT INTO Echeances (LibelleEcheance, PeriodiciteEcheance, NombreEcheancesRestantes, "
            "DateDerniereEcheance, TypeEcheance, CodeCompte, DateProchaineEcheance, CodeTiers, LibelleTiers, "
            "ModePaiement, NombreLignesVentilation, CodeVentilation, CodeDevise, MontantDeviseEcheance, "
            "CodeCompteCredit, Commentaires, CodeEmprunt) VALUES (:Libelle, :Periodicite, NULL, NULL, :Type, "
            ":Compte, :Prochaine, :CodeTiers, :LibelleTiers, :Paiement, :Lignes, :Ventilation, :Devise, "
            ":Montant, "
            ":CompteCredit, '', 0)");
        m_insereLigne = std::make_unique<Statement>(m_db.prepare(
            "INSERT INTO Ventilation (CodeVentilation, NumeroLigne, CodeCategorie, SensVentilation, "
            "MontantDeviseOperation, MontantDeviseCompte, MontantDeviseDossier, Commentaires) VALUES "
            "(:CodeVentilation, :NumeroLigne, :CodeCategorie, :SensVentilation, :MontantDeviseOperation, "
            ":MontantDeviseCompte, :MontantDeviseDossier, '')"));
        for (int s = 0; s < m_series; ++s) {
            const Reguliere& r = kRegulieres[s];
            QDate prochaine(m_aujourdhui.year(), m_aujourdhui.month(),
                            std::min(r.jour, m_aujourdhui.daysInMonth()));
            // A due day already reached this month moves to next month. For example, on the 28th,
            // a payment due on the 28th is next due on the following month's 28th.
            if (prochaine <= m_aujourdhui) {
                const QDate suivant = m_aujourdhui.addMonths(1);
                prochaine = QDate(suivant.year(), suivant.month(), std::min(r.jour, suivant.daysInMonth()));
            }
            // The first one falls due tomorrow: the demo shows the reminder and a due schedule.
            if (s == 0)
                prochaine = m_aujourdhui.addDays(1);
            const bool virement = r.compteCredit >= 0;
            int codeVentilation = 0;
            if (!virement) {
                codeVentilation = m_codeVentilation++;
                const int devise = m_devisesComptes[size_t(r.compte)];
                m_insereLigne->bind(":CodeVentilation", codeVentilation)
                    .bind(":NumeroLigne", 1)
                    .bind(":CodeCategorie", categorie(r.categorie, r.sousCategorie))
                    .bind(":SensVentilation", r.sens)
                    .bind(":MontantDeviseOperation", r.montant)
                    .bind(":MontantDeviseCompte", r.montant)
                    .bind(":MontantDeviseDossier",
                          ArrondiDecimales(2, r.montant * taux(devise, m_deviseDossier, m_aujourdhui)))
                    .exec();
                ++m_bilan.lignesVentilation;
            }
            // Schedules use the same payee entries as the operations, by the same index.
            const TiersDemo& tiers = m_tiersReguliers[size_t(s)];
            insere.bind(":Libelle", texte(r.libelle))
                .bind(":Periodicite", PERIODICITE_MOIS)
                .bind(":Type", virement ? ECHEANCE_VIREMENT : r.sens)
                .bind(":Compte", m_comptes[size_t(r.compte)])
                .bind(":Prochaine", prochaine)
                .bind(":CodeTiers", tiers.code)
                .bind(":LibelleTiers", tiers.libelle)
                .bind(":Paiement", texte(r.paiement))
                .bind(":Lignes", virement ? 0 : 1)
                .bind(":Ventilation", codeVentilation)
                .bind(":Devise", m_devises[m_devisesComptes[size_t(r.compte)]])
                .bind(":Montant", r.montant)
                .bind(":CompteCredit", virement ? m_comptes[size_t(r.compteCredit)] : 0)
                .exec();
            ++m_bilan.echeances;
        }
        m_insereLigne.reset();
    }

    // --- Tasks and account limits, so that every panel of the dashboard shows something ---

    // One task falling due within the reminder's days, one with a formatted note, one finished.
    void creeTaches() {
        // Days count from today, so the first task is due in two days and the third is 15 days
        // past due.
        const struct {
            const char* libelle;
            int jours; // from today
            int etat;
            const char* note;
        } taches[] = {
            {"Déclarer les revenus", 2, 0,
             "<p>Rassembler <b>les avis d'imposition</b> et les <span style=\"color:#c00000;\">justificatifs "
             "de frais réels</span> avant de remplir la déclaration.</p><ul><li>Relevés de salaire</li>"
             "<li>Attestations de dons</li></ul>"},
            {"Renouveler l'assurance automobile", 24, 0,
             "<p align=\"center\"><i>Comparer au moins trois devis</i></p><p>Échéance du contrat actuel : "
             "<u>fin du mois prochain</u>.</p>"},
            {"Résilier l'ancien abonnement téléphonique", -15, 7, ""},
            {"Prendre rendez-vous avec le conseiller", 45, 0, ""},
        };
        Statement insere =
            m_db.prepare("INSERT INTO Taches (LibelleTache, Commentaires, EtatTache, DateEcheance) VALUES "
                         "(:Libelle, :Commentaires, :Etat, :Echeance)");
        for (const auto& t : taches)
            insere.bind(":Libelle", texte(t.libelle))
                .bind(":Commentaires", texte(t.note))
                .bind(":Etat", t.etat)
                .bind(":Echeance", m_aujourdhui.addDays(t.jours))
                .exec();
    }

    // Alert limits in each account's currency: some balances cross them and show in red.
    void fixeLimitesComptes() {
        // Indexes as in kComptes; the fifth account is not updated here.
        const struct {
            int compte;
            double minimal; // NaN: no limit
            double maximal;
        } limites[] = {
            {0, 0.0, std::numeric_limits<double>::quiet_NaN()},
            {1, 1000.0, std::numeric_limits<double>::quiet_NaN()},
            {2, std::numeric_limits<double>::quiet_NaN(), 10000.0},
            {3, 500.0, std::numeric_limits<double>::quiet_NaN()},
        };
        Statement fixe = m_db.prepare(
            "UPDATE Comptes SET SoldeMinimal = :Minimal, SoldeMaximal = :Maximal WHERE CodeCompte = :Compte");
        // NaN becomes an empty optional, leaving that side without a limit.
        const auto limite = [](double v) {
            return std::isnan(v) ? std::optional<double>() : std::optional(v);
        };
        for (const auto& l : limites)
            fixe.bind(":Minimal", limite(l.minimal))
                .bind(":Maximal", limite(l.maximal))
                .bind(":Compte", m_comptes[size_t(l.compte)])
                .exec();
    }

    TdmDossier& m_dossier;
    Database& m_db;
    Aleatoire m_alea;
    const QDate m_aujourdhui;
    const int m_nombre;
    BilanDemo m_bilan;

    QDate m_debut;
    int m_nombreJours = 0;
    std::vector<QString> m_jours; // the dates as stored, from m_debut
    QStringList m_devises;        // currencies met, by index
    int m_deviseDossier = 0;
    std::vector<int> m_comptes; // codes, in the order of kComptes
    std::vector<int> m_devisesComptes;
    std::vector<int> m_cheques; // last cheque number of each account's first book
    std::vector<double> m_flux = std::vector<double>(kNombreComptes, 0.0); // since the last income
    std::vector<double> m_taux[64];
    std::vector<int> m_categoriesCommerces;
    std::vector<TiersDemo> m_tiers; // kNombreNoms per kind of shop, in the order of kCommerces
    std::vector<TiersDemo> m_tiersReguliers;
    TiersDemo m_remboursement{-1, {}};
    int m_categorieRemboursement = -1;
    // Number of leading kRegulieres rows kept. It is set by evenementsReguliers and read by
    // creeEcheances.
    int m_series = 0;
    // Next split-line code. genere replaces it before any split line is written.
    int m_codeVentilation = 1;
    std::unique_ptr<Statement> m_insereOperation;
    std::unique_ptr<Statement> m_insereLigne;
    std::unique_ptr<Statement> m_insereVirement;
};

} // namespace

// Only RefusDemo is caught: its instruction and text go into a refusal titled for the
// demonstration dossier, and the summary stays at its defaults. DbError and any other exception
// leave this function.
ResultatDemo GenereDossierDemo(TdmDossier& dossier, const ParametresDemo& parametres) {
    ResultatDemo resultat;
    try {
        resultat.bilan = Generateur(dossier, parametres).genere();
    } catch (const RefusDemo& refus) {
        resultat.refus = Refus{{QStringLiteral("Dossier de démonstration"),
                                QStringLiteral("Le dossier de démonstration n'a pas pu être rempli"),
                                refus.message.instruction,
                                {},
                                IconePied::Aucune,
                                refus.message.texte}};
    }
    return resultat;
}
