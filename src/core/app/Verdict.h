#pragma once

#include <QString>
#include <optional>
#include <utility>

// Icon drawn beside the footer of a message box.
enum class IconePied { Aucune, Avertissement, Question, Erreur, Information };

// What one message box tells the user: title, instruction line, text, optional footer and
// details. The data modules give it; the interface only shows it.
struct ContenuMessage {
    QString titre;
    QString instruction;
    QString texte;
    QString pied;
    IconePied iconePied = IconePied::Aucune;
    QString details;
};

// The outcome of a check on what the user entered: accepted, or refused with the error box to
// show and the field that must get the focus.
template <typename Champ> struct Verdict {
    std::optional<ContenuMessage> refus;
    Champ champ{};

    bool accepte() const { return !refus.has_value(); }

    static Verdict accord() { return {}; }
    static Verdict rejet(Champ champ, ContenuMessage message) { return {std::move(message), champ}; }
};
