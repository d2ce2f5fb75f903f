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

// The box a refusal is shown in.
enum class BoiteRefus { Erreur, Avertissement };

// A refusal of a long operation (an import, an export, the demonstration dossier): what to tell and
// the box it is told in, so that no caller has to choose.
struct Refus {
    ContenuMessage message;
    BoiteRefus boite = BoiteRefus::Erreur;
};

// The outcome of a check on what the user entered: accepted, or refused with the error box to
// show and the field that must get the focus. A refusal is a value the caller shows; exceptions
// are left for failures of the storage engine.
template <typename Champ> struct [[nodiscard]] Verdict {
    std::optional<ContenuMessage> refus;
    Champ champ{};

    bool accepte() const { return !refus.has_value(); }
    explicit operator bool() const { return accepte(); }

    static Verdict accord() { return {}; }
    static Verdict rejet(Champ champ, ContenuMessage message) { return {std::move(message), champ}; }
};

// The outcome of a rule that gives a value when it accepts (the code of a new row, a normalised
// text): the value, or the refusal and the field to focus, as for Verdict.
template <typename T, typename Champ> struct [[nodiscard]] Resultat {
    std::optional<ContenuMessage> refus;
    Champ champ{};
    T valeur{};

    bool accepte() const { return !refus.has_value(); }
    explicit operator bool() const { return accepte(); }

    static Resultat succes(T valeur) {
        Resultat r;
        r.valeur = std::move(valeur);
        return r;
    }
    static Resultat rejet(Champ champ, ContenuMessage message) {
        Resultat r;
        r.refus = std::move(message);
        r.champ = champ;
        return r;
    }
    // Carries a refused check up through a rule that would have given a value.
    static Resultat rejet(Verdict<Champ> verdict) { return rejet(verdict.champ, std::move(*verdict.refus)); }
};
