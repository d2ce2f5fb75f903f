/*
 * Validates the entries of the operation and transfer dialogs before they are saved. Each check
 * returns a ControleSaisie that either accepts the entry or names the field to focus and the box
 * to show. ControleOperation and ControleVirement run their checks in turn and stop at the first
 * refusal, building results and texts with the helpers in the anonymous namespace. Yes/No
 * questions go through the caller's QuestionSaisie callback, so the checks never open a dialog
 * themselves. Some checks write back into the entry: trimmed texts, defaulted dates, an unticked
 * cleared flag, and possibly the duplicate-cheque preference.
 */
#include "accounts/ControleSaisie.h"

#include "accounts/LibComptes.h"
#include "accounts/LibVentilation.h"
#include "app/Horloge.h"
#include "app/Refus.h"
#include "lists/LibDevises.h"
#include "store/LibParametres.h"

namespace {

ControleSaisie accord() {
    // An accepted result keeps the other defaults of ControleSaisie: no message, field Aucun and
    // row -1.
    ControleSaisie c;
    c.accepte = true;
    return c;
}

// A refusal with a box to show. `ligne` stays -1 except for a split cell, where it carries the
// 0-based row.
ControleSaisie refus(const ContenuMessage& message, ChampOperation champ, int ligne = -1) {
    return {false, message, champ, ligne};
}

// A question answered No: nothing to show, the focus goes to the field.
ControleSaisie arret(ChampOperation champ) {
    return {false, std::nullopt, champ, -1};
}

ContenuMessage message(const QString& titre, const QString& instruction, const QString& texte,
                       const QString& pied = {}, IconePied icone = IconePied::Aucune) {
    return {titre, instruction, texte, pied, icone, {}};
}

ContenuMessage questionMontantNul(const QString& titre) {
    return message(
        titre, QStringLiteral("Le montant de l'opération est nul. Confirmez-vous la saisie ?"),
        QStringLiteral("Le montant de l'opération bancaire est nul ou non saisi. A moins d'effectuer "
                       "des transferts de fonds entre catégories, saisir des opérations à montant "
                       "nul ne se justifie pas."));
}

ContenuMessage erreurDevise(const QString& titre, const QString& pied) {
    return RefusDeviseOperation(titre, pied);
}

ContenuMessage erreurCompte(const QString& titre) {
    return RefusCompteOperation(titre);
}

ContenuMessage questionNonPointee(const QString& titre) {
    return message(
        titre, QStringLiteral("Souhaitez-vous enregistrer l'opération comme non pointée ?"),
        QStringLiteral("La date de valeur saisie est postérieure à la date du jour. Votre opération "
                       "ne peut donc pas être pointée."));
}

ContenuMessage questionDoublonCheque(bool virement) {
    return message(
        QStringLiteral("Supprimer une opération"),
        QStringLiteral("Le numéro de chèque saisi a déjà été utilisé. Confirmez-vous la saisie ?"),
        virement
            ? QStringLiteral("Le numéro de chèque saisi pour cette opération bancaire a déjà été utilisé "
                             "sur une autre opération dans le compte à débiter. Un numéro de chèque "
                             "devrait être unique pour un compte donné.")
            : QStringLiteral("Le numéro de chèque saisi pour cette opération bancaire a déjà été utilisé "
                             "sur une autre opération dans ce compte. Un numéro de chèque devrait être "
                             "unique pour un compte donné."),
        QStringLiteral("La vérification des doublons de numéros de chèque se désactive dans les "
                       "préférences, onglet Saisie."),
        IconePied::Avertissement);
}

ContenuMessage questionVentilationIncomplete(const QString& titre) {
    return message(
        titre,
        QStringLiteral("La répartition du montant sur les catégories n'est pas complète. Confirmez "
                       "vous la saisie ?"),
        QStringLiteral("Vous n'avez pas terminé la saisie des catégories sur la totalité du montant "
                       "de l'opération. Normalement, vous devriez répartir la totalité du montant "
                       "sur des catégories sans écart pour une gestion équilibrée."));
}

// The code of the only account so named; -1 otherwise.
int compteNomme(const ReferentielSaisie& ref, const QString& libelle) {
    // A blank label gives -1 without a query. Otherwise CodeCompteParLibelle matches
    // case-insensitively, and it also returns -1 when several accounts share the label.
    const QString texte = libelle.trimmed();
    return texte.isEmpty() ? -1 : ref.comptes.CodeCompteParLibelle(texte);
}

// The code wins when present: an unknown code is refused even if the label names a known currency.
// Without a code, the trimmed label must map to a non-empty currency code.
bool deviseChoisie(const ReferentielSaisie& ref, const QString& code, const QString& libelle) {
    if (!code.isEmpty())
        return ref.devises.RechercheDevise(code).has_value();
    return !libelle.trimmed().isEmpty() && !ref.devises.CodeDeviseParLibelle(libelle.trimmed()).isEmpty();
}

// The duplicate-cheque question, while the preference asks for it; false when answered No.
bool confirmeCheque(const ReferentielSaisie& ref, int codeCompte, const QString& numero, int codeOperation,
                    bool virement, const QuestionSaisie& question) {
    // The referentiel is const, but its members are references, so the preference can still be
    // changed through it.
    Preferences& preferences = ref.parametres.preferences;
    if (numero.isEmpty() || !preferences.saisieConfDoublonCheque ||
        !ref.operations.NumeroChequeUtilise(codeCompte, numero, codeOperation))
        return true;
    bool nePlusAfficher = false;
    const bool oui = question(questionDoublonCheque(virement), &nePlusAfficher);
    // The ticked box turns the preference off whatever the answer. A No still stops this entry,
    // but no later entry asks again.
    if (nePlusAfficher)
        preferences.saisieConfDoublonCheque = false;
    return oui;
}

// The texts both dialogs trim and the empty operation date that becomes today.
template <typename Saisie> void normalise(Saisie& s, const QDate& aujourdhui) {
    // Both entry types carry these four fields, so one template serves ControleOperation and
    // ControleVirement. Each caller defaults its own value dates.
    s.libelleTiers = s.libelleTiers.trimmed();
    s.modePaiement = s.modePaiement.trimmed();
    s.numeroCheque = s.numeroCheque.trimmed();
    if (!s.dateOperation.isValid())
        s.dateOperation = aujourdhui;
}

} // namespace

ControleSaisie ControleOperation(const ReferentielSaisie& ref, SaisieOperation& s,
                                 const QuestionSaisie& question) {
    // Today is read once, so the defaulted dates and the future-value-date tests compare against
    // the same day.
    const QString titre = TitreSaisieOperation(s.mode);
    const QDate aujourdhui = ref.horloge.aujourdhui();
    normalise(s, aujourdhui);
    // This runs after normalise, so an entry with neither date gets today for both.
    if (!s.dateDebit.isValid())
        s.dateDebit = s.dateOperation;

    // A positive code from the list wins; otherwise the typed label is resolved. Either way, the
    // code must still exist in Comptes.
    const int codeCompte = s.codeCompte > 0 ? s.codeCompte : compteNomme(ref, s.libelleCompte);
    if (codeCompte <= 0 || !ref.comptes.RechercheCompte(codeCompte))
        return refus(erreurCompte(titre), ChampOperation::Compte);
    if (const std::optional<ContenuMessage> m = RefusMontants(s.debit, s.credit, titre))
        return refus(*m, ChampOperation::Montant);
    // This is reached only once RefusMontants has passed. A zero amount on both sides is kept when
    // the user answers Yes.
    if (s.debit == 0.0 && s.credit == 0.0 && !question(questionMontantNul(titre), nullptr))
        return arret(ChampOperation::Montant);
    if (!deviseChoisie(ref, s.codeDevise, s.libelleDevise))
        return refus(erreurDevise(titre, QStringLiteral("Sélectionner la devise de l'opération")),
                     ChampOperation::Devise);
    // Only a cleared entry with a future value date asks. Yes keeps saving but writes pointee =
    // false back into the entry.
    if (s.pointee && s.dateDebit > aujourdhui) {
        if (!question(questionNonPointee(titre), nullptr))
            return arret(ChampOperation::DateDebit);
        s.pointee = false;
    }
    // In Modification mode the operation's own code goes along with the number; a new entry passes
    // -1. The false selects the single-account wording of the question.
    if (!confirmeCheque(ref, codeCompte, s.numeroCheque,
                        s.mode == ModeSaisie::Modification ? s.codeOperation : -1, false, question))
        return arret(ChampOperation::NumeroCheque);
    // The refusal's column picks the focused field: 0 the category, 1 the sub-category, anything
    // else the amount. The row is passed through unchanged.
    if (const std::optional<RefusVentilation> r =
            ref.ventilation.ControleLignesVentilation(s.ventilation, titre))
        return refus(r->message,
                     r->colonne == 0   ? ChampOperation::VentilationCategorie
                     : r->colonne == 1 ? ChampOperation::VentilationSousCategorie
                                       : ChampOperation::VentilationMontant,
                     r->ligne);
    const TotauxVentilation totaux = CalculeTotauxVentilation(s.debit, s.credit, s.ventilation);
    // An empty split (nothing allocated) passes silently. The question only comes when part of the
    // amount is allocated and a remainder is left.
    if (totaux.affecte != 0.0 && totaux.reste != 0.0 &&
        !question(questionVentilationIncomplete(titre), nullptr))
        return arret(ChampOperation::Ventilation);
    return accord();
}

ControleSaisie ControleVirement(const ReferentielSaisie& ref, SaisieVirement& s,
                                const QuestionSaisie& question) {
    const QString titre = TitreSaisieVirement(s.mode);
    const QDate aujourdhui = ref.horloge.aujourdhui();
    normalise(s, aujourdhui);

    // The amount is passed as the debit with a zero credit, so the same RefusMontants serves
    // transfers.
    if (const std::optional<ContenuMessage> m = RefusMontants(s.montant, 0.0, titre))
        return refus(*m, ChampOperation::Montant);
    if (s.montant == 0.0 && !question(questionMontantNul(titre), nullptr))
        return arret(ChampOperation::Montant);
    if (!deviseChoisie(ref, s.codeDevise, s.libelleDevise))
        return refus(
            erreurDevise(
                titre,
                QStringLiteral("La devise du compte est proposée par défaut dès la sélection du compte")),
            ChampOperation::Devise);
    // Here the value dates are defaulted after the amount and currency checks, but still before
    // the clearing questions that compare them with today.
    if (!s.dateDebitDebit.isValid())
        s.dateDebitDebit = s.dateOperation;
    if (!s.dateDebitCredit.isValid())
        s.dateDebitCredit = s.dateOperation;
    // Each half is asked separately. Yes unticks only that half's flag, and No stops with the
    // focus on that half's value date.
    if (s.debitPointe && s.dateDebitDebit > aujourdhui) {
        if (!question(questionNonPointee(titre), nullptr))
            return arret(ChampOperation::DateDebit);
        s.debitPointe = false;
    }
    if (s.creditPointe && s.dateDebitCredit > aujourdhui) {
        if (!question(questionNonPointee(titre), nullptr))
            return arret(ChampOperation::DateDebitCredit);
        s.creditPointe = false;
    }
    // The accounts are checked after the questions, so a user can answer them and still be refused
    // for an unknown account. Each side resolves as in ControleOperation; a failure on the
    // credited side focuses CompteCredit.
    const int compteDebit =
        s.codeCompteDebit > 0 ? s.codeCompteDebit : compteNomme(ref, s.libelleCompteDebit);
    if (compteDebit <= 0 || !ref.comptes.RechercheCompte(compteDebit))
        return refus(erreurCompte(titre), ChampOperation::Compte);
    const int compteCredit =
        s.codeCompteCredit > 0 ? s.codeCompteCredit : compteNomme(ref, s.libelleCompteCredit);
    if (compteCredit <= 0 || !ref.comptes.RechercheCompte(compteCredit))
        return refus(erreurCompte(titre), ChampOperation::CompteCredit);
    // Only the debited account's cheque numbers are searched. In Modification mode the debit
    // operation's code goes along with the number.
    if (!confirmeCheque(ref, compteDebit, s.numeroCheque,
                        s.mode == ModeSaisie::Modification ? s.codeOperationDebit : -1, true, question))
        return arret(ChampOperation::NumeroCheque);
    return accord();
}
