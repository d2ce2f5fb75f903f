#include "reports/OperationsEtat.h"

#include "accounts/LibOperations.h"
#include "app/OrdreFrancais.h"
#include "store/Database.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {

// The account, the period and the filter's conditions on the operations aliased O.
struct Condition {
    QString texte;
    FragmentSql filtre;

    explicit Condition(const CriteresEtatOperations& c) : filtre(fragment(c.filtre)) {
        texte = QStringLiteral("O.CodeCompte = :CodeCompte");
        if (c.periode.debut.isValid())
            texte += QStringLiteral(" AND O.DateOperation >= :dtdeb");
        if (c.periode.fin.isValid())
            texte += QStringLiteral(" AND O.DateOperation <= :dtfin");
        texte += filtre.texte();
    }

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

const char* const kColonnesOperation =
    "O.CodeOperation, O.DateOperation, O.ModePaiement, O.NumeroCheque, O.LibelleTiers, O.DateDebit, "
    "O.SensOperation, O.MontantDeviseCompte, O.EtatOperation, O.Commentaires";

LigneOperationEtat litOperation(const Statement& st) {
    LigneOperationEtat l;
    l.codeOperation = st.getInt(0);
    l.date = st.getDate(1);
    l.modePaiement = st.getText(2);
    l.numeroCheque = st.getText(3);
    l.tiers = st.getText(4);
    const QDate valeur = st.getDate(5);
    if (valeur != l.date)
        l.dateValeur = valeur;
    l.sens = st.getInt(6);
    l.montant = st.getDouble(7);
    l.etat = st.getInt(8);
    l.commentaires = st.getText(9);
    return l;
}

// The group's label of a line.
const QString& cleGroupe(const LigneOperationEtat& l, GroupementEtat g) {
    switch (g) {
    case GroupementEtat::Tiers:
        return l.tiers;
    case GroupementEtat::ModePaiement:
        return l.modePaiement;
    default:
        return l.categorie;
    }
}

// Lines come from the engine by date and code; the groups are put in French order here, each
// distinct label compared once, so that "Épicerie" sits beside "Eau" and not after "Zoo".
void trieGroupes(OperationsEtat& etat, GroupementEtat g) {
    QList<QString> libelles;
    QHash<QString, int> rangs;
    for (const LigneOperationEtat& l : etat.lignes)
        if (!rangs.contains(cleGroupe(l, g))) {
            rangs.insert(cleGroupe(l, g), 0);
            libelles << cleGroupe(l, g);
        }
    TrieParLibelle(libelles, [](const QString& s) { return s; });
    for (int i = 0; i < libelles.size(); ++i)
        rangs[libelles[i]] = i;
    std::vector<int> ordre(etat.lignes.size());
    for (std::size_t i = 0; i < ordre.size(); ++i)
        ordre[i] = int(i);
    std::vector<int> rangLigne(etat.lignes.size());
    for (std::size_t i = 0; i < rangLigne.size(); ++i)
        rangLigne[i] = rangs.value(cleGroupe(etat.lignes[i], g));
    std::stable_sort(ordre.begin(), ordre.end(), [&](int a, int b) { return rangLigne[a] < rangLigne[b]; });

    std::vector<LigneOperationEtat> lignes;
    lignes.reserve(etat.lignes.size());
    for (int i : ordre)
        lignes.push_back(std::move(etat.lignes[std::size_t(i)]));
    etat.lignes = std::move(lignes);
}

} // namespace

OperationsEtat LitOperationsEtat(Database& db, const CriteresEtatOperations& criteres,
                                 GroupementEtat groupement, bool avecVentilations) {
    const Condition condition(criteres);
    OperationsEtat etat;
    if (groupement == GroupementEtat::Categorie) {
        Statement st = db.prepare(
            QStringLiteral("SELECT O.CodeOperation, O.DateOperation, O.ModePaiement, O.NumeroCheque, "
                           "O.LibelleTiers, O.DateDebit, V.SensVentilation, V.MontantDeviseCompte, "
                           "O.EtatOperation, O.Commentaires, %1, V.Commentaires "
                           "FROM Operations O JOIN Ventilation V ON V.CodeVentilation = O.CodeVentilation "
                           "LEFT JOIN Categories C ON C.CodeCategorie = V.CodeCategorie "
                           "WHERE O.CodeVentilation > 0 AND %2 "
                           "ORDER BY O.DateOperation, O.CodeOperation, V.NumeroLigne")
                .arg(QLatin1String(kLibelleCategorieEtat), condition.texte));
        condition.lie(st, criteres);
        while (st.next()) {
            LigneOperationEtat l = litOperation(st);
            l.categorie = st.getText(10);
            l.commentaireVentilation = st.getText(11);
            etat.lignes.push_back(std::move(l));
        }
        trieGroupes(etat, groupement);
        return etat;
    }

    QString texte = condition.texte;
    if (groupement == GroupementEtat::Tiers)
        texte += QStringLiteral(" AND O.LibelleTiers <> ''");
    else if (groupement == GroupementEtat::ModePaiement)
        texte += QStringLiteral(" AND O.ModePaiement <> ''");
    // The account's count bounds the lines: one allocation instead of moving them as they grow.
    Statement nombre =
        db.prepare("SELECT IFNULL(NombreOperations, 0) FROM Comptes WHERE CodeCompte = :CodeCompte");
    nombre.bind(":CodeCompte", criteres.codeCompte);
    if (nombre.next())
        etat.lignes.reserve(std::size_t(std::max(0, nombre.getInt(0))));
    Statement st =
        db.prepare(QStringLiteral("SELECT %1, O.CodeVentilation, O.NombreLignesVentilation FROM Operations O "
                                  "WHERE %2 ORDER BY O.DateOperation, O.CodeOperation")
                       .arg(QLatin1String(kColonnesOperation), texte));
    condition.lie(st, criteres);
    while (st.next()) {
        LigneOperationEtat l = litOperation(st);
        l.codeVentilation = st.getInt(10);
        l.nombreVentilations = l.codeVentilation > 0 ? st.getInt(11) : 0;
        etat.lignes.push_back(std::move(l));
    }
    if (groupement != GroupementEtat::Aucun)
        trieGroupes(etat, groupement);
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
        if (l.etat == ETAT_NON_POINTEE || l.etat == ETAT_POINTEE)
            solde += l.sens == SENS_DEBIT ? -l.montant : l.montant;
        l.solde = solde;
    }
}

TotauxEtat TotalisePlage(const std::vector<LigneOperationEtat>& lignes, int premiere, int derniere) {
    TotauxEtat t;
    for (int i = std::max(premiere, 0); i <= derniere && i < int(lignes.size()); ++i) {
        const LigneOperationEtat& l = lignes[std::size_t(i)];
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
