#pragma once

#include <QChar>
#include <QString>

class QLabel;
class QWidget;

// The labels of the forms, written once: every one shows its text as written (plain text), so
// that a stored or imported text is never read as markup.

struct OptionsLibelle {
    QWidget* parent = nullptr;
    const char* nom = nullptr; // object name, when tests or code look the label up
    QChar raccourci;           // marks the text's first such letter as the Alt shortcut
};

// A caption or a line of text.
QLabel* Libelle(const QString& texte, const OptionsLibelle& options = {});
// The caption of `champ`, its buddy: Alt and the letter after '&' (or `options.raccourci`)
// moves to the field.
QLabel* LibelleChamp(const QString& texte, QWidget* champ, const OptionsLibelle& options = {});
// A figure filled in later (a balance, a count): named `nom`, right-aligned.
QLabel* LibelleValeur(const char* nom, QWidget* parent = nullptr);
