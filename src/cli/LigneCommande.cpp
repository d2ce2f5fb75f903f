/*
 * Builds a Qt parser from a command's declaration, checks the words against it, and hands the
 * command its positional arguments and option values. A refused line is explained in French:
 * raisonRefus finds why the parser refused, raisonManque checks positional counts and required
 * options, and AfficheUsage prints the reason followed by the syntax that SyntaxeCommande builds
 * from the same declaration. The general help and the refusals of the core are written here too,
 * all to standard error except EcritAide, which writes to whatever stream it is given.
 */
#include "LigneCommande.h"

#include "app/Verdict.h"

#include <QCommandLineParser>

namespace {

const OptionCommande* optionDeclaree(const DeclarationCommande& declaration, const QString& nom) {
    for (const OptionCommande& option : declaration.options) {
        if (nom == QLatin1String(option.nom))
            return &option;
    }
    return nullptr;
}

// "--compte" from "--compte=A" or "-compte": the option as the user wrote it, without its value.
QString ecriture(const QString& mot) {
    // Keeps what comes before the first '=': "--compte=A" gives "--compte", and a word without '='
    // comes back whole.
    return mot.section(QLatin1Char('='), 0, 0);
}

QString sansTirets(const QString& mot) {
    qsizetype debut = 0;
    // At most two leading dashes are removed, so "-tsv" and "--tsv" both give "tsv", while
    // "---tsv" keeps one dash and matches no option.
    while (debut < mot.size() && debut < 2 && mot.at(debut) == QLatin1Char('-'))
        ++debut;
    return ecriture(mot.mid(debut));
}

// Why the parser refused the words, in French: Qt's own texts are never shown. Besides unknown
// options, the parser refuses a value missing after the last option and a value given to a switch;
// the words are walked as the parser walks them to find which.
QString raisonRefus(const QCommandLineParser& parseur, const DeclarationCommande& declaration,
                    const QStringList& arguments) {
    if (!parseur.unknownOptionNames().isEmpty()) {
        const QString nom = parseur.unknownOptionNames().constFirst();
        // The name is shown as the user wrote it, taken from the first dash word whose bare name
        // matches, with "--" plus the name as the fallback.
        QString ecrite = QStringLiteral("--") + nom;
        for (const QString& mot : arguments) {
            if (mot.startsWith(QLatin1Char('-')) && sansTirets(mot) == nom) {
                ecrite = ecriture(mot);
                break;
            }
        }
        return QStringLiteral("Option inconnue : %1").arg(ecrite);
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& mot = arguments[i];
        // Words after "--" are positional for the parser too, so the walk stops there.
        if (mot == QLatin1String("--"))
            break;
        if (mot.size() < 2 || !mot.startsWith(QLatin1Char('-')))
            continue;
        const OptionCommande* option = optionDeclaree(declaration, sansTirets(mot));
        if (!option)
            continue;
        const bool avecEgal = mot.contains(QLatin1Char('='));
        // A switch written with "=value" is refused here, as in "--creer=1".
        if (!option->valeur && avecEgal)
            return QStringLiteral("L'option %1 ne prend pas de valeur.").arg(ecriture(mot));
        // An option taking a value without '=' consumes the next word, so ++i skips that word and
        // it is never read as an option; going past the end means the value is missing, as with
        // "--compte" as the last word.
        if (option->valeur && !avecEgal && ++i >= arguments.size())
            return QStringLiteral("L'option %1 attend une valeur.").arg(mot);
    }
    // Reached when no declared option accounts for the refusal.
    return QStringLiteral("Arguments incorrects.");
}

// The first refusal of the positional arguments and required options, or an empty text.
QString raisonManque(const DeclarationCommande& declaration, const QCommandLineParser& parseur) {
    const QStringList positionnels = parseur.positionalArguments();
    const auto declares = qsizetype(declaration.positionnels.size());
    // With FICHIER and COPIE declared and one optional, obligatoires is 1: no word names FICHIER
    // as missing, and three words name the third as extra. Since the count is below obligatoires,
    // the index into positionnels stays in range.
    const qsizetype obligatoires = declares - declaration.positionnelsFacultatifs;
    if (positionnels.size() < obligatoires)
        return QStringLiteral("Argument manquant : %1")
            .arg(QLatin1String(declaration.positionnels[std::size_t(positionnels.size())]));
    if (positionnels.size() > declares)
        return QStringLiteral("Argument en trop : %1").arg(positionnels[declares]);
    for (const OptionCommande& option : declaration.options) {
        if (option.requise && !parseur.isSet(QLatin1String(option.nom)))
            return QStringLiteral("L'option --%1 est obligatoire.").arg(QLatin1String(option.nom));
    }
    return {};
}

} // namespace

QString SyntaxeCommande(const DeclarationCommande& declaration) {
    QString syntaxe = QLatin1String(declaration.nom);
    const auto declares = qsizetype(declaration.positionnels.size());
    const qsizetype obligatoires = declares - declaration.positionnelsFacultatifs;
    for (qsizetype i = 0; i < declares; ++i) {
        syntaxe += i < obligatoires ? QStringLiteral(" ") : QStringLiteral(" [");
        syntaxe += QLatin1String(declaration.positionnels[std::size_t(i)]);
    }
    // All closing brackets go at the end, one per optional argument, so optional arguments nest:
    // two optional A and B give " [A [B]]".
    syntaxe += QString(declares - obligatoires, QLatin1Char(']'));
    for (const OptionCommande& option : declaration.options) {
        QString texte = QStringLiteral("--") + QLatin1String(option.nom);
        if (option.valeur)
            texte += QLatin1Char(' ') + QString::fromUtf8(option.valeur);
        syntaxe += option.requise ? QStringLiteral(" %1").arg(texte) : QStringLiteral(" [%1]").arg(texte);
    }
    return syntaxe;
}

ArgumentsCommande::ArgumentsCommande(const DeclarationCommande& declaration, QStringList positionnels,
                                     QHash<QString, QString> options)
    : m_declaration(declaration), m_positionnels(std::move(positionnels)), m_options(std::move(options)) {}

bool ArgumentsCommande::a(const char* option) const {
    // Asking for an undeclared option stops a debug build; in other builds it simply reads as not
    // given.
    Q_ASSERT(optionDeclaree(m_declaration, QLatin1String(option)));
    return m_options.contains(QLatin1String(option));
}

QString ArgumentsCommande::valeur(const char* option) const {
    Q_ASSERT(optionDeclaree(m_declaration, QLatin1String(option)));
    return m_options.value(QLatin1String(option));
}

int ArgumentsCommande::usage(Console& console, const QString& raison) const {
    return AfficheUsage(console, m_declaration, raison);
}

int LanceCommande(const DeclarationCommande& declaration, const QStringList& arguments, Console& console) {
    QCommandLineParser parseur;
    // Options are words: "-tsv" is "--tsv", never the letters t, s and v.
    parseur.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionCommande& option : declaration.options) {
        QCommandLineOption qoption(QLatin1String(option.nom));
        if (option.valeur)
            qoption.setValueName(QString::fromUtf8(option.valeur));
        parseur.addOption(qoption);
    }
    // The parser expects the program name as its first word, so one is put before the command's
    // words.
    if (!parseur.parse(QStringList{QStringLiteral("trevalis-cli")} + arguments))
        return AfficheUsage(console, declaration, raisonRefus(parseur, declaration, arguments));
    const QString manque = raisonManque(declaration, parseur);
    if (!manque.isEmpty())
        return AfficheUsage(console, declaration, manque);
    QHash<QString, QString> options;
    for (const OptionCommande& option : declaration.options) {
        const QString nom = QLatin1String(option.nom);
        if (parseur.isSet(nom))
            options.insert(nom, option.valeur ? parseur.values(nom).constLast() : QString());
    }
    // The declaration is passed by reference and kept by ArgumentsCommande, so it must outlive the
    // command's run.
    return declaration.commande(ArgumentsCommande(declaration, parseur.positionalArguments(), options),
                                console);
}

int AfficheUsage(Console& console, const DeclarationCommande& declaration, const QString& raison) {
    if (!raison.isEmpty())
        console.err << raison << "\n";
    console.err << "Usage : trevalis-cli " << SyntaxeCommande(declaration) << "\n";
    if (declaration.remarque)
        console.err << "  " << QString::fromUtf8(declaration.remarque) << "\n";
    return Usage;
}

void EcritAide(QTextStream& flux, const std::vector<DeclarationCommande>& commandes) {
    flux << "Usage : trevalis-cli COMMANDE ARGUMENTS\n\nCommandes :\n";
    for (const DeclarationCommande& commande : commandes)
        flux << "  " << SyntaxeCommande(commande) << "\n      " << QString::fromUtf8(commande.resume) << "\n";
    flux << "\nLes options s'écrivent « --nom valeur » ou « --nom=valeur ».\n"
            "Le mot de passe d'un fichier protégé est demandé au terminal, ou lu sur la première ligne\n"
            "de l'entrée standard quand elle n'est pas un terminal (motdepasse : ancien puis nouveau).\n"
            "trevalis-cli --help affiche cette aide, trevalis-cli --version la version.\n";
}

int AfficheAide(Console& console, const std::vector<DeclarationCommande>& commandes, const QString& raison) {
    if (!raison.isEmpty())
        console.err << raison << "\n";
    EcritAide(console.err, commandes);
    return Usage;
}

int AfficheRefus(Console& console, const ContenuMessage& message) {
    console.err << message.instruction << "\n";
    // The text is skipped when empty or equal to the instruction, so the same sentence is never
    // printed twice.
    if (!message.texte.isEmpty() && message.texte != message.instruction)
        console.err << message.texte << "\n";
    if (!message.pied.isEmpty())
        console.err << message.pied << "\n";
    // Details come last, after the footer, under their own label.
    if (!message.details.isEmpty())
        console.err << "Détails : " << message.details << "\n";
    return Refuse;
}
