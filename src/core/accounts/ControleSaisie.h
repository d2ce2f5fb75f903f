#pragma once

#include "accounts/LibOperations.h"

#include <functional>
#include <optional>

class Horloge;
class TdmComptes;
class TdmDevises;
class TdmOperations;
class TdmParametres;
class TdmVentilation;

// What the checks read: today, the preferences (the duplicate-cheque question may turn one off),
// the currencies, the accounts, the split rules and the cheque numbers already used.
struct ReferentielSaisie {
    const Horloge& horloge;
    TdmParametres& parametres;
    TdmDevises& devises;
    TdmComptes& comptes;
    TdmVentilation& ventilation;
    TdmOperations& operations;
};

// A Yes/No question of the checks; true to go on. `nePlusAfficher` is given for the box of a
// cheque number already used, which carries the check box "Ne plus afficher ce message à
// l'avenir" (the answer is written into it).
using QuestionSaisie = std::function<bool(const ContenuMessage& question, bool* nePlusAfficher)>;

// The outcome of the checks of an entry dialog. Refused: `erreur` is the error box to show, or
// nothing when the user answered No to a question; `champ` (and `ligne`, 0-based, for a split
// cell) is where the focus goes.
struct [[nodiscard]] ControleSaisie {
    bool accepte = false;
    std::optional<ContenuMessage> erreur;
    ChampOperation champ = ChampOperation::Aucun;
    int ligne = -1;
};

// The operation dialog's checks, in order, stopping at the first refusal: payee, payment method
// and cheque number trimmed, an empty operation date made today and an empty value date the
// operation date; the account; a zero amount (question); the currency; a value date after today
// on a cleared operation (question; Yes unticks it); a cheque number used by another operation
// of the account while the preference asks (question, whose check box turns the preference
// off); the split rows; an incomplete split (question). What the checks complete or untick is
// written back into `saisie`. Reads only.
ControleSaisie ControleOperation(const ReferentielSaisie& referentiel, SaisieOperation& saisie,
                                 const QuestionSaisie& question);
// The transfer dialog's checks, in order: a zero amount (question); the currency; empty value
// dates made the operation date; a value date after today on a cleared half, for each half
// (question; Yes unticks it); the debited then the credited account; a cheque number already
// used in the debited account (question). Written back and read-only as above.
ControleSaisie ControleVirement(const ReferentielSaisie& referentiel, SaisieVirement& saisie,
                                const QuestionSaisie& question);
