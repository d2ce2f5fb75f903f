#pragma once

#include "app/Verdict.h"

#include <QString>

// The field a list dialog puts the focus on when a save or a deletion is refused.
enum class ChampSaisie {
    Aucun,
    Libelle,
    CategorieParente, // the list "Sous catégorie de:" of the category dialog
};

// The outcome of saving or deleting a row of a reference list: the code of the row saved (or
// deleted), or the error box to show and the field to focus, nothing written.
using ResultatSaisie = Resultat<int, ChampSaisie>;

inline ResultatSaisie RefusSaisie(const QString& titre, const QString& instruction, const QString& texte,
                                  ChampSaisie champ) {
    return ResultatSaisie::rejet(champ, {titre, instruction, texte, {}, IconePied::Aucune, {}});
}

// A code and the label that names it, as the list dialogs and drop-down lists show them.
struct LibelleCode {
    int code = -1;
    QString libelle;

    friend bool operator==(const LibelleCode&, const LibelleCode&) = default;
};
