/*
 * Reads the rows of an account's operation reports with one prepared query, then orders, balances
 * and totals them. Condition holds the shared WHERE text and binds its values. litOperation turns
 * each result row into a line whose texts are stored in TextesPartages and kept as numbers, and
 * trieGroupes then reorders grouped lines by label. For the category list each split line is a
 * row; otherwise the operations' split lines are handed to VentilationsEtat after sorting, so that
 * their indices follow the final order.
 */
#include "reports/OperationsEtat.h"

#include "accounts/LibOperations.h"
#include "app/OrdreFrancais.h"
#include "reports/TextesPartages.h"
#include "store/Database.h"

#include <QList>
#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace {

// The account, the period and the filter's conditions on the operations aliased O.
struct Condition {
    QString texte;
    FragmentSql filtre;

    // The account selection is dropped before the fragment is built, because :CodeCompte fixes the
    // account. The fragment's text is either empty or starts with AND, and it follows the period
    // conditions.
    explicit Condition(const CriteresEtatOperations& c) : filtre(fragment(c.filtre)) {
        texte = QStringLiteral("O.CodeCompte = :CodeCompte");
        if (c.periode.debut.isValid())
            texte += QStringLiteral(" AND O.DateOperation >= :dtdeb");
        if (c.periode.fin.isValid())
            texte += QStringLiteral(" AND O.DateOperation <= :dtfin");
        texte += filtre.texte();
    }

    // Binds exactly the names the constructor wrote, under the same tests on the period's bounds.
    void lie(Statement& st, const CriteresEtatOperations& c) const {
        st.bind(":CodeCompte", c.codeCompte);
        if (c.periode.debut.isValid())
            st.bind(":dtdeb", c.periode.debut);
        if (c.periode.fin.isValid())
            st.bind(":dtfin", c.periode.fin);
        filtre.lie(st);
    }

    static FragmentSql fragment(FiltreOperations f) {
        f.comptes.clear();
        return FragmentSql::ConditionsOperations(f);
    }
};

// Column order matters: litOperation reads these by index 0 to 9, and callers append their own
// columns from index 10.
const char* const kColonnesOperation =
    "O.CodeOperation, O.DateOperation, O.ModePaiement, O.NumeroCheque, O.LibelleTiers, O.DateDebit, "
    "O.SensOperation, O.MontantDeviseCompte, O.EtatOperation, O.Commentaires";

// The columns of kColonnesOperation into a line, its texts numbered among `textes`.
LigneOperationEtat litOperation(const Statement& st, TextesPartages& textes) {
    LigneOperationEtat l;
    l.codeOperation = st.getInt(0);
    l.date = st.getDate(1);
    l.modePaiement = textes.numero(st.getUtf8(2));
    l.numeroCheque = textes.numero(st.getUtf8(3));
    l.tiers = textes.numero(st.getUtf8(4));
    const QDate valeur = st.getDate(5);
    // A debit date equal to the operation date is left null, so only a differing value date is
    // printed.
    if (valeur != l.date)
        l.dateValeur = valeur;
    l.sens = st.getInt(6);
    l.montant = st.getDouble(7);
    l.etat = st.getInt(8);
    l.commentaires = textes.numero(st.getUtf8(9));
    return l;
}

// The number among the report's texts of each category's label as the reports print it, by code.
std::unordered_map<int, int> numerosCategories(Database& db, TextesPartages& textes) {
    std::unordered_map<int, int> numeros;
    // Every category is read, whether used or not.
    Statement st = db.prepare(QStringLiteral("SELECT C.CodeCategorie, %1 FROM Categories C")
                                  .arg(QLatin1String(kLibelleCategorieEtat)));
    while (st.next())
        numeros.emplace(st.getInt(0), textes.numero(st.getUtf8(1)));
    return numeros;
}

// The number of the label a line is grouped under.
int libelleGroupe(const LigneOperationEtat& l, GroupementEtat g) {
    switch (g) {
    case GroupementEtat::Tiers:
        return l.tiers;
    case GroupementEtat::ModePaiement:
        return l.modePaiement;
    // Aucun also lands here, but trieGroupes is only called for a grouping.
    default:
        return l.categorie;
    }
}

// Lines come from the engine by date and code; the groups are put in French order here, each
// distinct label compared once, so that "Épicerie" sits beside "Eau" and not after "Zoo". Then a
// counting sort on the labels' ranks, which keeps each group in the engine's order, moves the
// lines in place.
void trieGroupes(std::vector<LigneOperationEtat>& lignes, const TextesPartages& textes, GroupementEtat g) {
    // rangs is indexed by text number and sized to the count of numbered texts; -1 marks a label
    // not yet met.
    std::vector<int> rangs(std::size_t(textes.nombre()), -1);
    QList<int> libelles;
    for (const LigneOperationEtat& l : lignes)
        if (rangs[std::size_t(libelleGroupe(l, g))] < 0) {
            rangs[std::size_t(libelleGroupe(l, g))] = 0;
            libelles << libelleGroupe(l, g);
        }
    TrieParLibelle(libelles, [&textes](int numero) -> const QString& { return textes.texte(numero); });
    // Bytes that differ may read as the same text: one group, as its lines print it.
    int rang = -1;
    for (qsizetype i = 0; i < libelles.size(); ++i) {
        // The rank rises only when the text changes: numbers 5 and 9 that both read "Loyer",
        // sorted after "Eau", give ranks 0, 1, 1.
        if (i == 0 || textes.texte(libelles[i]) != textes.texte(libelles[i - 1]))
            ++rang;
        rangs[std::size_t(libelles[i])] = rang;
    }
    // places[r + 1] counts the lines of rank r, and the partial sum turns places[r] into the first
    // index of rank r. For example, ranks with 2, 3 and 1 lines give counts 0,2,3,1, then starts
    // 0,2,5,6.
    std::vector<int> places(std::size_t(rang) + 2, 0);
    for (const LigneOperationEtat& l : lignes)
        ++places[std::size_t(rangs[std::size_t(libelleGroupe(l, g))]) + 1];
    std::partial_sum(places.begin(), places.end(), places.begin());

    // Each line's place, then the cycles of that permutation followed.
    std::vector<int> destinations(lignes.size());
    for (std::size_t i = 0; i < lignes.size(); ++i)
        destinations[i] = places[std::size_t(rangs[std::size_t(libelleGroupe(lignes[i], g))])]++;
    for (std::size_t i = 0; i < lignes.size(); ++i)
        while (std::size_t(destinations[i]) != i) {
            const std::size_t j = std::size_t(destinations[i]);
            std::swap(lignes[i], lignes[j]);
            std::swap(destinations[i], destinations[j]);
        }
}

// The account's count bounds the lines, or nearly so for the split lines of the category list: one
// allocation instead of moving them as they grow.
void reserveLignes(Database& db, const CriteresEtatOperations& criteres, OperationsEtat& etat) {
    Statement nombre =
        db.prepare("SELECT IFNULL(NombreOperations, 0) FROM Comptes WHERE CodeCompte = :CodeCompte");
    nombre.bind(":CodeCompte", criteres.codeCompte);
    // With no account row nothing is reserved, and a negative count is treated as 0.
    if (nombre.next())
        etat.lignes.reserve(std::size_t(std::max(0, nombre.getInt(0))));
}

} // namespace

OperationsEtat LitOperationsEtat(Database& db, const CriteresEtatOperations& criteres,
                                 GroupementEtat groupement, bool avecVentilations) {
    const Condition condition(criteres);
    OperationsEtat etat;
    TextesPartages& textes = etat.m_textes;
    reserveLignes(db, criteres, etat);
    if (groupement == GroupementEtat::Categorie) {
        // The few categories are read once rather than joined to every split line.
        const std::unordered_map<int, int> categories = numerosCategories(db, textes);
        // The split line's direction and amount take positions 6 and 7, which keeps the layout
        // litOperation reads. The join and CodeVentilation > 0 leave out operations without split
        // lines.
        Statement st = db.prepare(
            QStringLiteral("SELECT O.CodeOperation, O.DateOperation, O.ModePaiement, O.NumeroCheque, "
                           "O.LibelleTiers, O.DateDebit, V.SensVentilation, V.MontantDeviseCompte, "
                           "O.EtatOperation, O.Commentaires, V.CodeCategorie, V.Commentaires "
                           "FROM Operations O JOIN Ventilation V ON V.CodeVentilation = O.CodeVentilation "
                           "WHERE O.CodeVentilation > 0 AND %1 "
                           "ORDER BY O.DateOperation, O.CodeOperation, V.NumeroLigne")
                .arg(condition.texte));
        condition.lie(st, criteres);
        while (st.next()) {
            LigneOperationEtat l = litOperation(st, textes);
            // A null or unknown category code gets number 0, the empty text.
            const auto categorie = st.isNull(10) ? categories.end() : categories.find(st.getInt(10));
            l.categorie = categorie == categories.end() ? 0 : categorie->second;
            l.commentaireVentilation = textes.numero(st.getUtf8(11));
            etat.lignes.push_back(l);
        }
        // The category list returns here: its rows are already split lines, so no split lines are
        // attached.
        trieGroupes(etat.lignes, textes, groupement);
        return etat;
    }

    QString texte = condition.texte;
    // The condition is appended after the filter and needs no binding.
    if (groupement == GroupementEtat::Tiers)
        texte += QStringLiteral(" AND O.LibelleTiers <> ''");
    else if (groupement == GroupementEtat::ModePaiement)
        texte += QStringLiteral(" AND O.ModePaiement <> ''");
    Statement st =
        db.prepare(QStringLiteral("SELECT %1, O.CodeVentilation, O.NombreLignesVentilation FROM Operations O "
                                  "WHERE %2 ORDER BY O.DateOperation, O.CodeOperation")
                       .arg(QLatin1String(kColonnesOperation), texte));
    condition.lie(st, criteres);
    while (st.next()) {
        LigneOperationEtat l = litOperation(st, textes);
        l.codeVentilation = st.getInt(10);
        // The count is kept only for an operation that has a split code; the others count 0.
        l.nombreVentilations = l.codeVentilation > 0 ? st.getInt(11) : 0;
        etat.lignes.push_back(l);
    }
    if (groupement != GroupementEtat::Aucun)
        trieGroupes(etat.lignes, textes, groupement);
    // The codes are collected after trieGroupes, so split-line entry i matches printed line i.
    if (avecVentilations) {
        std::vector<int> codes;
        std::vector<int> nombres;
        codes.reserve(etat.lignes.size());
        nombres.reserve(etat.lignes.size());
        for (const LigneOperationEtat& l : etat.lignes) {
            codes.push_back(l.codeVentilation);
            nombres.push_back(l.nombreVentilations);
        }
        etat.m_ventilations = VentilationsEtat(db, std::move(codes), std::move(nombres));
    }
    return etat;
}

void CalculeSoldesEnCours(std::vector<LigneOperationEtat>& lignes, double soldeDebut) {
    double solde = soldeDebut;
    for (LigneOperationEtat& l : lignes) {
        // Only current and cleared states move the balance. From 100.00, a current debit of 30.00
        // gives 70.00, and a deferred credit of 50.00 after it leaves 70.00 on its line.
        if (l.etat == ETAT_NON_POINTEE || l.etat == ETAT_POINTEE)
            solde += l.sens == SENS_DEBIT ? -l.montant : l.montant;
        l.solde = solde;
    }
}

TotauxEtat TotalisePlage(const std::vector<LigneOperationEtat>& lignes, int premiere, int derniere) {
    TotauxEtat t;
    // The bounds are clamped: a premiere of -3 starts at 0, and a derniere past the end stops at
    // the last line. A premiere after derniere gives zero totals.
    for (int i = std::max(premiere, 0); i <= derniere && i < int(lignes.size()); ++i) {
        const LigneOperationEtat& l = lignes[std::size_t(i)];
        // Lines whose state is numbered at or above ETAT_DIFFEREE are printed but not totalled.
        if (l.etat >= ETAT_DIFFEREE)
            continue;
        (l.sens == SENS_DEBIT ? t.debits : t.credits) += l.montant;
    }
    return t;
}

QString LettreEtat(int etat) {
    switch (etat) {
    case ETAT_POINTEE:
        return QStringLiteral("P");
    case ETAT_DIFFEREE:
        return QStringLiteral("V");
    case ETAT_ANNULEE:
        return QStringLiteral("A");
    // Any other state, current ones included, prints no letter.
    default:
        return {};
    }
}

ContenuMessage MessageCompteEtatAbsent() {
    return {QStringLiteral("Sélectionner un compte"),
            QStringLiteral("Sélectionnez un compte dans la liste des comptes"),
            QStringLiteral("Vous devez choisir le compte qui va servir à la réalisation de votre état"),
            {},
            IconePied::Aucune,
            {}};
}

ContenuMessage MessageDateArreteFuture() {
    return {
        QStringLiteral("Saisie de la date d'arrêté"),
        QStringLiteral("La date d'arrêté ne peut pas être postérieure à la date du jour"),
        QStringLiteral("Saisissez la date à laquelle le calcul des soldes doit être arrété. Cette date ne "
                       "peut pas être postérieure à la date du jour"),
        {},
        IconePied::Aucune,
        {}};
}
