/*
 * Maps the fields of Preferences to rows of the Parametres table through two tables of member
 * pointers, so that loading and saving walk the same keys in the same order. LitParametre and
 * FixeParametre carry every read and write; the typed helpers only convert values to and from the
 * numeric column. EnregistreParametres compares against the copy kept by ChargeParametres and
 * writes nothing when the preferences are unchanged. Grid layouts are stored as one row per column
 * position, holding the field name as text and the width as a number.
 */
#include "store/LibParametres.h"

#include "store/Database.h"

#include <cmath>

namespace {

// One boolean preference: its key, the label written beside it, and the Preferences field it
// fills.
struct CleBooleen {
    const char* cle;
    const char* libelle;
    bool Preferences::*membre;
};

struct CleEntier {
    const char* cle;
    const char* libelle;
    int Preferences::*membre;
};

const CleBooleen kBooleens[] = {
    {"SAUVEGARDE_RAPPEL", "Rappel de sauvegarde", &Preferences::sauvegardeRappel},
    {"TB_INFONEWS", "Afficher le bandeau des news", &Preferences::tbInfoNews},
    {"TB_ANALYSEEXPRESS", "Afficher le bandeau des news", &Preferences::tbAnalyseExpress},
    {"TB_SITUATIONFINANCIERE", "Afficher le bandeau des news", &Preferences::tbSituationFinanciere},
    {"SAISIE_ASSISTEE", "Saisie assistée", &Preferences::saisieAssistee},
    {"SAISIE_LIBVIRAUTO", "Libellé virement automatique", &Preferences::saisieLibVirAuto},
    {"SAISIE_CONFSUPPROPERATION", "Confirmer suppression opération", &Preferences::saisieConfSupprOperation},
    {"SAISIE_CONFSUPPRECHEANCE", "Confirmer suppression échéance", &Preferences::saisieConfSupprEcheance},
    {"SAISIE_CONFDOUBLONCHEQUE", "Confirmer les doublons de chèques", &Preferences::saisieConfDoublonCheque},
    {"ECHEANCES_RAPPELOUVERTURE", "Rappel des échéances à l'ouverture",
     &Preferences::echeancesRappelOuverture},
    {"DIFFEREES_RAPPELOUVERTURE", "Rappel des opérations différées à échéance à l'ouverture",
     &Preferences::differeesRappelOuverture},
    {"TACHES_RAPPELOUVERTURE", "Rappel des têches à l'ouverture", &Preferences::tachesRappelOuverture},
    {"AFFICHAGE_CONTREVALEUR", "Affichage des montants en contrevaleur", &Preferences::affichageContrevaleur},
};

const CleEntier kEntiers[] = {
    {"SAUVEGARDE_DELAI", "Délai rappel de sauvegarde en jours", &Preferences::sauvegardeDelai},
    {"ECHEANCES_NBJOURSAVANTRAPPEL", "Nombre de jours avant le rappel des échéances",
     &Preferences::echeancesNbJoursAvantRappel},
    {"TACHES_NBJOURSAVANTRAPPEL", "Nombre de jours avant le rappel d'une tâche",
     &Preferences::tachesNbJoursAvantRappel},
};

// The key of one column position: "journal" at position 3 gives "JOURNAL_COL_03". A position of
// 100 or more gets three digits.
QString cleGrille(const QString& nomGrille, int position) {
    return QStringLiteral("%1_COL_%2").arg(nomGrille.toUpper()).arg(position, 2, 10, QLatin1Char('0'));
}

} // namespace

TdmParametres::TdmParametres(Database& db) : m_db(db) {}

// Each default comes from a fresh Preferences, so a key with no row keeps the struct's initial
// value.
void TdmParametres::ChargeParametres() {
    for (const CleBooleen& b : kBooleens)
        preferences.*b.membre = LitBooleen(QString::fromUtf8(b.cle), Preferences().*b.membre);
    for (const CleEntier& e : kEntiers)
        preferences.*e.membre = LitEntier(QString::fromUtf8(e.cle), Preferences().*e.membre);
    m_enregistrees = preferences;
}

void TdmParametres::EnregistreParametres() {
    if (preferences == m_enregistrees)
        return;
    // Every key is rewritten even when only one has changed. A failure rolls all of them back, and
    // because m_enregistrees is not updated in that case, the next call tries again.
    Transaction tx(m_db);
    for (const CleBooleen& b : kBooleens)
        FixeBooleen(QString::fromUtf8(b.cle), QString::fromUtf8(b.libelle), preferences.*b.membre);
    for (const CleEntier& e : kEntiers)
        FixeEntier(QString::fromUtf8(e.cle), QString::fromUtf8(e.libelle), preferences.*e.membre);
    tx.commit();
    m_enregistrees = preferences;
}

void TdmParametres::FixeParametre(const QString& cle, const QString& libelle, std::optional<double> nombre,
                                  const std::optional<QString>& texte) {
    const QString code = cle.toUpper();
    Statement maj = m_db.prepare("UPDATE Parametres SET Libelle = :Libelle, ValeurNumerique = :Nombre, "
                                 "ValeurTexte = :Texte WHERE Code = :Code");
    maj.bind(":Libelle", libelle).bind(":Nombre", nombre).bind(":Texte", texte).bind(":Code", code);
    // exec returns the number of rows the UPDATE changed. Zero means the code has no row yet, so
    // the insert below creates one.
    if (maj.exec() > 0)
        return;
    m_db.prepare("INSERT INTO Parametres (Code, Libelle, ValeurNumerique, ValeurTexte) "
                 "VALUES (:Code, :Libelle, :Nombre, :Texte)")
        .bind(":Code", code)
        .bind(":Libelle", libelle)
        .bind(":Nombre", nombre)
        .bind(":Texte", texte)
        .exec();
}

void TdmParametres::FixeBooleen(const QString& cle, const QString& libelle, bool valeur) {
    // Booleans are stored as 1.0 or 0.0 with a NULL text.
    FixeParametre(cle, libelle, valeur ? 1.0 : 0.0, std::nullopt);
}

void TdmParametres::FixeEntier(const QString& cle, const QString& libelle, int valeur) {
    FixeParametre(cle, libelle, double(valeur), std::nullopt);
}

std::optional<TdmParametres::Valeur> TdmParametres::LitParametre(const QString& cle) {
    Statement st = m_db.prepare("SELECT ValeurNumerique, ValeurTexte FROM Parametres WHERE Code = :Code");
    st.bind(":Code", cle.toUpper());
    if (!st.next())
        return std::nullopt;
    Valeur valeur;
    // A row whose two columns are both NULL still gives a Valeur, with both members empty.
    valeur.nombre = st.getOptionalDouble(0);
    if (!st.isNull(1))
        valeur.texte = st.getText(1);
    return valeur;
}

bool TdmParametres::LitBooleen(const QString& cle, bool defaut) {
    const auto valeur = LitParametre(cle);
    if (!valeur)
        return defaut;
    // Only exactly 1.0 reads as true: a row with 0, 2 or a NULL number reads false, not as the
    // default.
    return valeur->nombre && *valeur->nombre == 1.0;
}

int TdmParametres::LitEntier(const QString& cle, int defaut) {
    const auto valeur = LitParametre(cle);
    if (!valeur || !valeur->nombre)
        return defaut;
    // Truncates toward zero, so 3.9 gives 3 and -2.5 gives -2. NaN, infinity or a value outside
    // the int range falls back to the default.
    const double tronque = std::trunc(*valeur->nombre);
    if (!std::isfinite(tronque) || tronque > 2147483647.0 || tronque < -2147483648.0)
        return defaut;
    return int(tronque);
}

void TdmParametres::SauveDispositionGrille(const QString& nomGrille, const QList<ColonneGrille>& colonnes) {
    Transaction tx(m_db);
    // Only positions 0 to colonnes.size()-1 are written; rows left by an earlier, longer layout
    // stay in the table.
    for (int i = 0; i < colonnes.size(); ++i)
        FixeParametre(cleGrille(nomGrille, i), QStringLiteral("Disposition colonnes"),
                      double(colonnes[i].largeur), colonnes[i].champ);
    tx.commit();
}

QList<std::optional<ColonneGrille>> TdmParametres::LitDispositionGrille(const QString& nomGrille,
                                                                        int nombreColonnes) {
    QList<std::optional<ColonneGrille>> disposition;
    for (int i = 0; i < nombreColonnes; ++i) {
        const auto valeur = LitParametre(cleGrille(nomGrille, i));
        // A position needs its text to count. A NULL width reads as 0, and a width of 250.7 reads
        // as 250.
        if (valeur && valeur->texte)
            disposition.append(ColonneGrille{*valeur->texte, int(std::trunc(valeur->nombre.value_or(0.0)))});
        else
            disposition.append(std::nullopt);
    }
    return disposition;
}
