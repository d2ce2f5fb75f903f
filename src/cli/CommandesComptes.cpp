/*
 * Lists a dossier's accounts with their three balances and operation count. The output is either a
 * table with amounts in each account's currency or TSV with raw figures under the field names.
 */
#include "CommandesComptes.h"

#include "Tableau.h"
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"

int CommandeComptes(const ArgumentsCommande& arguments, Console& console) {
    const bool tsv = arguments.a("tsv");
    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, arguments.positionnel(0)))
        return Refuse;
    const QList<Compte> comptes = dossier.dmComptes().ListeComptes();
    // Only text output reports that there are no accounts; TSV goes on to the table, which then
    // holds no rows.
    if (comptes.isEmpty() && !tsv) {
        console.out << "Aucun compte.\n";
        return Fait;
    }
    TdmDevises& devises = dossier.dmDevises();
    // Headers are field names for TSV and readable labels otherwise. The flags, one per column,
    // are set for the four figure columns.
    Tableau tableau(tsv ? QStringList{QStringLiteral("LibelleCompte"), QStringLiteral("CodeDevise"),
                                      QStringLiteral("SoldeEnCours"), QStringLiteral("SoldePointe"),
                                      QStringLiteral("SoldeAVenir"), QStringLiteral("NombreOperations")}
                        : QStringList{QStringLiteral("Compte"), QStringLiteral("Devise"),
                                      QStringLiteral("Solde en cours"), QStringLiteral("Solde pointé"),
                                      QStringLiteral("Solde à venir"), QStringLiteral("Opérations")},
                    {false, false, true, true, true, true});
    for (const Compte& c : comptes) {
        // Captures c, so each account's balances are written in that account's own currency.
        const auto montant = [&](double solde) {
            return tsv ? MontantTsv(solde) : devises.MontantDeviseEnTexte(solde, c.codeDevise, false);
        };
        tableau.ajoute({c.libelleCompte, c.codeDevise, montant(c.soldeEnCours), montant(c.soldePointe),
                        montant(c.soldeAVenir), QString::number(c.nombreOperations)});
    }
    tableau.ecrit(console.out, tsv);
    if (!tsv)
        console.out << "\n" << comptes.size() << " compte(s).\n";
    return Fait;
}
