#pragma once

#include "Console.h"

#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <vector>

struct ContenuMessage;
class ArgumentsCommande;

// A command: its parsed arguments, and where it writes.
using Commande = int (*)(const ArgumentsCommande& arguments, Console& console);

// One option of a command: its name without the dashes and, for an option that takes a value, the
// name of that value in the usage text (none for a switch).
struct OptionCommande {
    const char* nom;
    const char* valeur = nullptr;
    bool requise = false;
};

// What a command takes. Its parser, its usage text and the help are all built from this.
struct DeclarationCommande {
    const char* nom;
    Commande commande;
    std::vector<const char*> positionnels;
    // How many of the last positional arguments may be left out.
    int positionnelsFacultatifs = 0;
    std::vector<OptionCommande> options;
    // The one-line summary of the help.
    const char* resume = "";
    // A line printed under the usage, for what the syntax cannot say.
    const char* remarque = nullptr;
};

// "demo FICHIER [--operations N] [--graine S]": the name, the positional arguments (the optional
// ones in brackets), then the options in their declared order, the required ones without brackets.
QString SyntaxeCommande(const DeclarationCommande& declaration);

// The arguments of one command once its parser accepted them.
class ArgumentsCommande final {
public:
    ArgumentsCommande(const DeclarationCommande& declaration, QStringList positionnels,
                      QHash<QString, QString> options);

    // The positional argument at `index`, empty when it was left out.
    QString positionnel(qsizetype index) const { return m_positionnels.value(index); }
    qsizetype nombrePositionnels() const { return m_positionnels.size(); }
    // Whether the option (named without its dashes) was given, and its value (the last one when
    // given several times; empty for a switch).
    bool a(const char* option) const;
    QString valeur(const char* option) const;

    // Prints the reason, when there is one, and the command's usage; returns Usage.
    int usage(Console& console, const QString& raison = {}) const;

private:
    const DeclarationCommande& m_declaration;
    QStringList m_positionnels;
    QHash<QString, QString> m_options;
};

// Parses `arguments` (what follows the command name) with the command's parser and runs the
// command. A refused command line prints its reason in French and the usage, and gives Usage.
int LanceCommande(const DeclarationCommande& declaration, const QStringList& arguments, Console& console);

// "Usage : trevalis-cli " and the syntax, after the reason when there is one; returns Usage.
int AfficheUsage(Console& console, const DeclarationCommande& declaration, const QString& raison = {});
// Every command with its syntax and summary, and how options and passwords are given.
void EcritAide(QTextStream& flux, const std::vector<DeclarationCommande>& commandes);
// The help on standard error, after the reason when there is one; returns Usage.
int AfficheAide(Console& console, const std::vector<DeclarationCommande>& commandes,
                const QString& raison = {});
// A refusal of the core: its instruction, its text and its footer on standard error; returns Refuse.
int AfficheRefus(Console& console, const ContenuMessage& message);
