/*
 * Implements the statement-file commands. Importing parses the reading options into
 * `ParametresImportFichier` and picks the file type from the extension. It opens the dossier and
 * resolves the account, then drives `ImportFichier` through reading the statements (OFX), checking
 * parameters, reading lines, preparing them and importing. Finally it lists each line's outcome
 * and the account balances. Reading opens no dossier and sums the amounts through `CumulReleve`
 * callbacks. Exporting checks the format options, opens the dossier, runs `ControleExport` and
 * hands the work to a QIF or CSV exporter behind `AncExportCpte`. The helpers in the anonymous
 * namespace format amounts and dates and parse the reading options that importing and reading
 * share.
 */
#include "CommandesEchange.h"

#include "accounts/LibComptes.h"
#include "app/Dates.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "exchange/AncExportCpte.h"
#include "exchange/ExportCpteCsv.h"
#include "exchange/ExportCpteQif.h"
#include "exchange/ImportFichier.h"
#include "exchange/ImportQIF.h"
#include "exchange/OFXMain.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"

#include <csignal>
#include <memory>
#include <vector>

namespace {

// Two decimals with a decimal comma and no thousands separator: 1234.5 gives "1234,50" and -3
// gives "-3,00".
QString Montant(double montant) {
    return QString::number(montant, 'f', 2).replace(u'.', u',');
}

// An invalid date is shown as "(sans date)" instead of an empty string.
QString Date(const QDate& date) {
    return date.isValid() ? date.toString(FORMAT_DATE) : QStringLiteral("(sans date)");
}

// Applies the reading options; false with the reason when a value does not fit. releve is 0 when
// no statement was named, else its number from 1.
bool OptionsLecture(const ArgumentsCommande& o, ParametresImportFichier& p, int& releve, QString& erreur) {
    // `releve` is reset first, so the caller sees 0 whenever the option is absent, even if it
    // passed another value in.
    releve = 0;
    if (o.a("releve")) {
        bool ok = false;
        releve = o.valeur("releve").toInt(&ok);
        // Both "abc" (ok false) and 0 or a negative number are refused.
        if (!ok || releve < 1) {
            erreur = QStringLiteral("Le numéro de relevé doit être un entier à partir de 1.");
            return false;
        }
    }
    if (o.a("format-date"))
        p.formatDate = o.valeur("format-date");
    if (o.a("separateur-decimal")) {
        const QString c = o.valeur("separateur-decimal");
        if (c.size() != 1) {
            erreur = QStringLiteral("Le séparateur décimal doit être un seul caractère.");
            return false;
        }
        p.separateurDecimal = c.at(0);
    }
    if (o.a("separateur-milliers")) {
        const QString c = o.valeur("separateur-milliers");
        // An empty value, a single space or the word "espace" all mean no thousands separator,
        // stored as a null `QChar`.
        if (c.isEmpty() || c == QLatin1String(" ") || c == QLatin1String("espace")) {
            p.separateurMilliers = QChar();
        } else if (c.size() == 1) {
            p.separateurMilliers = c.at(0);
        } else {
            erreur = QStringLiteral("Le séparateur des milliers doit être un seul caractère, ou « espace ».");
            return false;
        }
    }
    // The code is trimmed and upper-cased, so " eur " becomes "EUR".
    if (o.a("devise"))
        p.codeDevise = o.valeur("devise").trimmed().toUpper();
    // These three flags are set on every call, present or not. Without the options, categories are
    // imported, checking is strict and payee/payment are not swapped.
    p.importerCategories = !o.a("sans-categories");
    p.controleStrict = !o.a("non-strict");
    p.inverserTiersPaiement = o.a("inverser");
    return true;
}

// Copies the shared reading fields into QIF parameters. The date of the day is not set here, and
// `CommandeLire` fills it afterwards.
ParametresImportQIF LectureQIF(const ParametresImportFichier& p) {
    ParametresImportQIF q;
    q.formatDate = p.formatDate;
    q.separateurDecimal = p.separateurDecimal;
    q.separateurMilliers = p.separateurMilliers;
    q.codeDevise = p.codeDevise;
    q.importerCategories = p.importerCategories;
    q.controleStrict = p.controleStrict;
    q.inverserTiersPaiement = p.inverserTiersPaiement;
    return q;
}

// Blank currency names become "(non précisée)", and an empty list shows that label once. The
// period line appears only when the first date is valid.
void AfficheResume(Console& console, const ResumeReleve& r) {
    QStringList devises = r.devises;
    for (QString& devise : devises) {
        if (devise.isEmpty())
            devise = QStringLiteral("(non précisée)");
    }
    if (devises.isEmpty())
        devises << QStringLiteral("(non précisée)");
    console.out << "  Devise : " << devises.join(QStringLiteral(", ")) << "\n";
    console.out << "  Opérations : " << r.nombreOperations;
    if (r.nombreSansDate > 0)
        console.out << " (dont " << r.nombreSansDate << " sans date valide)";
    console.out << "\n";
    console.out << "  Total : " << Montant(r.total) << "\n";
    if (r.premiereDate.isValid())
        console.out << "  Période : du " << Date(r.premiereDate) << " au " << Date(r.derniereDate) << "\n";
}

// Debit amounts are shown negative, so a debit of 12.5 EUR reads "... -12,50 EUR". Payee and
// comments are appended only when non-empty, each after two spaces.
QString LigneImportTexte(const LigneImport& l) {
    QString texte = Date(l.date.date()) + QLatin1Char(' ') +
                    Montant(l.sens == LigneImport::SensDebit ? -l.montant : l.montant) + QLatin1Char(' ') +
                    l.codeDevise;
    if (!l.tiers.isEmpty())
        texte += QStringLiteral("  ") + l.tiers;
    if (!l.commentaires.isEmpty())
        texte += QStringLiteral("  ") + l.commentaires;
    return texte;
}

} // namespace

// Every option is checked before the dossier is opened, so a bad option returns through `usage`
// without touching the file. Positional 0 is the dossier and positional 1 is the statement file.
int CommandeImporter(const ArgumentsCommande& o, Console& console) {
    ParametresImportFichier p;
    QString erreur;
    int releve = 0;
    if (!OptionsLecture(o, p, releve, erreur))
        return o.usage(console, erreur);
    // Without `--creer` the import reconciles against existing operations.
    p.mode = o.a("creer") ? ModeImport::Creer : ModeImport::Rapprocher;
    p.pointer = o.a("pointer");
    p.importerTiers = o.a("importer-tiers");
    // `--pointer` is accepted only together with `--creer`.
    if (p.pointer && p.mode != ModeImport::Creer)
        return o.usage(
            console,
            QStringLiteral("--pointer ne s'emploie qu'avec --creer : en rapprochement, les opérations "
                           "créées sont toujours pointées."));
    // `--tolerance` is accepted only in reconciliation. An unreadable or negative number of days
    // is refused.
    if (o.a("tolerance")) {
        if (p.mode == ModeImport::Creer)
            return o.usage(console,
                           QStringLiteral("--tolerance ne s'emploie qu'en rapprochement, sans --creer."));
        bool ok = false;
        p.toleranceJours = o.valeur("tolerance").toInt(&ok);
        if (!ok || p.toleranceJours < 0)
            return o.usage(console,
                           QStringLiteral("L'écart de tolérance est un nombre de jours positif ou nul."));
    }
    p.chemin = o.positionnel(1);
    // An unknown extension is refused before the dossier is opened.
    const std::optional<TypeFichierImport> type = TypeFichierParExtension(p.chemin);
    if (!type)
        return AfficheRefus(console, MessageFormatNonReconnu());
    p.type = *type;

    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, o.positionnel(0)))
        return Refuse;
    // The account is found by its trimmed label, and a negative code means no account carries it.
    p.codeCompte = dossier.dmComptes().CodeCompteParLibelle(o.valeur("compte").trimmed());
    if (p.codeCompte < 0) {
        console.err << "Le compte '" << o.valeur("compte") << "' n'existe pas dans ce dossier.\n";
        return Refuse;
    }
    // A QIF file with no `--devise` takes the account's currency.
    if (p.type == TypeFichierImport::QIF && p.codeDevise.isEmpty())
        p.codeDevise = dossier.dmComptes().DonneDeviseCompte(p.codeCompte);

    ImportFichier import(dossier);
    if (p.type == TypeFichierImport::OFX) {
        QList<ReleveOFX> releves;
        const ResultatLecture lu = import.LitReleves(p.chemin, &releves);
        if (lu.refus)
            return AfficheRefus(console, lu.refus->message);
        // With no `--releve` and exactly one statement in the file, that statement is taken. With
        // several, `releve` stays 0 and the index becomes -1. No statement is then found, and the
        // statements are listed for the user to pick with `--releve N`.
        if (releve == 0 && import.lecteurOFX().AccountCount() == 1)
            releve = 1;
        p.indexReleve = releve - 1;
        if (!import.lecteurOFX().Accounts(p.indexReleve)) {
            // The reason comes from `ControleParametres`, or an empty message when it gives none.
            AfficheRefus(console, import.ControleParametres(p).refus.value_or(ContenuMessage{}));
            console.err << "Relevés du fichier (--releve N) :\n";
            for (int i = 0; i < import.lecteurOFX().AccountCount(); ++i)
                console.err << "  " << i + 1 << " : " << LibelleReleveOFX(*import.lecteurOFX().Accounts(i))
                            << "\n";
            return Refuse;
        }
    } else if (releve > 1) {
        console.err << "Un fichier QIF ne contient qu'un relevé.\n";
        return Refuse;
    }
    const Verdict<ChampImport> verdict = import.ControleParametres(p);
    if (!verdict.accepte())
        return AfficheRefus(console, *verdict.refus);
    const ResultatLecture lu = import.LitLignes(p);
    if (lu.refus)
        return AfficheRefus(console, lu.refus->message);
    console.out << "Relevé lu : " << TexteNombreOperations(lu.nombreLignes) << ".\n";
    import.PrepareLignes(p);
    // The prepared lines are read after `PrepareLignes` and before `Importe`, and the per-line
    // listing below uses this snapshot.
    const std::vector<LigneImport> lignes = import.tables().LitLignes();
    const ResultatImport resultat = import.Importe(p);
    if (resultat.refus)
        return AfficheRefus(console, resultat.refus->message);

    // A line counts as reconciled only when it is marked for reconciliation and holds a positive
    // operation code. Every other line is reported as created.
    for (const LigneImport& l : lignes) {
        if (l.operationARapprocher && l.codeOperation > 0)
            console.out << "Rapprochée : " << LigneImportTexte(l) << "  ->  opération n°" << l.codeOperation
                        << " du " << Date(l.dateOperation) << "\n";
        else
            console.out << "Créée : " << LigneImportTexte(l) << "\n";
    }
    console.out << resultat.nombrePointees << " opération(s) pointée(s), " << resultat.nombreDejaPointees
                << " déjà pointée(s), " << resultat.nombreCreees << " créée(s), " << resultat.nombreTiersCrees
                << " tiers et " << resultat.nombreCategoriesCreees << " catégorie(s) créé(s).\n";
    if (resultat.nombreIntrouvables > 0)
        console.out << resultat.nombreIntrouvables
                    << " opération(s) rapprochée(s) introuvable(s) dans le compte.\n";
    if (lu.nombreVentilationsEquilibrees > 0)
        console.out << lu.nombreVentilationsEquilibrees
                    << " opération(s) dont la ventilation ne totalisait pas le montant, complétée(s) d'une "
                       "ligne sans catégorie pour l'écart.\n";
    // The account is looked up after the import, so the balances printed include the imported
    // operations.
    const Compte compte = *dossier.dmComptes().RechercheCompte(p.codeCompte);
    console.out << "Soldes du compte '" << compte.libelleCompte << "' : en cours "
                << Montant(compte.soldeEnCours) << ", pointé " << Montant(compte.soldePointe) << ", à venir "
                << Montant(compte.soldeAVenir) << " " << compte.codeDevise << ".\n";
    return Fait;
}

// Summarises a statement file without any dossier. Positional 0 is the statement file.
int CommandeLire(const ArgumentsCommande& o, Console& console) {
    ParametresImportFichier p;
    QString erreur;
    int releve = 0;
    if (!OptionsLecture(o, p, releve, erreur))
        return o.usage(console, erreur);
    p.chemin = o.positionnel(0);
    const std::optional<TypeFichierImport> type = TypeFichierParExtension(p.chemin);
    if (!type)
        return AfficheRefus(console, MessageFormatNonReconnu());

    if (*type == TypeFichierImport::OFX) {
        // The transactions are summed up as they are read, never kept.
        TOFXReader lecteur;
        std::vector<CumulReleve> cumuls;
        // The callback receives the statement index. The vector grows to that index plus one, so
        // each statement with transactions gets its own cumul whatever order they arrive in.
        lecteur.setOnTransaction([&cumuls](int releve, const TOFXTransaction& t) {
            if (std::size_t(releve) >= cumuls.size())
                cumuls.resize(std::size_t(releve) + 1);
            cumuls[std::size_t(releve)].ajoute(t.TrnAmt, t.DatePosted, t.Currency);
        });
        lecteur.setFileName(p.chemin);
        try {
            // A read failure raised as `OFXError` is reported as an unreadable file.
            lecteur.Read();
        } catch (const OFXError& e) {
            return AfficheRefus(console, MessageOFXIlisible(e));
        }
        // A statement number beyond the count is refused, but only after the whole file has been
        // read.
        if (releve > lecteur.AccountCount()) {
            console.err << "Le fichier ne contient que " << lecteur.AccountCount() << " relevé(s).\n";
            return Refuse;
        }
        if (lecteur.AccountCount() == 0)
            console.out << "Le fichier ne contient aucun relevé bancaire ni de carte.\n";
        for (int i = 0; i < lecteur.AccountCount(); ++i) {
            // With `--releve N`, only statement N is printed.
            if (releve > 0 && i != releve - 1)
                continue;
            const TOFXAccount& compte = *lecteur.Accounts(i);
            console.out << "Relevé " << i + 1 << " : " << LibelleReleveOFX(compte) << "\n";
            QStringList identifiants;
            // A statement with neither branch nor account id is treated as a card: its first
            // identifier is labelled "compte" instead of "banque".
            const bool carte = compte.BranchId.isEmpty() && compte.AcctId.isEmpty();
            for (const auto& [libelle, valeur] :
                 {std::pair{carte ? "compte" : "banque", compte.BankId},
                  std::pair{"guichet", compte.BranchId}, std::pair{"compte", compte.AcctId},
                  std::pair{"type", compte.AcctType}}) {
                // Empty identifiers are left out of the list.
                if (!valeur.isEmpty())
                    identifiants << QLatin1String(libelle) + QLatin1Char(' ') + valeur;
            }
            console.out << "  Identifiants : " << identifiants.join(QStringLiteral(", ")) << "\n";
            // A statement whose transactions never reached the callback has no cumul entry, and an
            // empty `CumulReleve` summarises it instead.
            ResumeReleve resume = std::size_t(i) < cumuls.size()
                                      ? cumuls[std::size_t(i)].resume(compte.CurDef)
                                      : CumulReleve().resume(compte.CurDef);
            // Blank currencies take the `--devise` value. When that is also empty, `AfficheResume`
            // shows "(non précisée)".
            for (QString& devise : resume.devises) {
                if (devise.isEmpty())
                    devise = p.codeDevise;
            }
            AfficheResume(console, resume);
            if (compte.LedgerBalanceDate.isValid())
                console.out << "  Solde au " << Date(compte.LedgerBalanceDate) << " : "
                            << Montant(compte.LedgerBalance) << "\n";
        }
        return Fait;
    }

    if (releve > 1) {
        console.err << "Un fichier QIF ne contient qu'un relevé.\n";
        return Refuse;
    }
    ParametresImportQIF q = LectureQIF(p);
    // The QIF reader gets the date of the day from the system clock.
    q.aujourdhui = HorlogeSysteme().aujourdhui();
    CumulReleve cumul;
    // Every record is added under the `--devise` currency, not under a currency of its own.
    const ResultatImportQIF lu = ParcourtFichierQIF(
        p.chemin, q, [&cumul, &q](EnregistrementQIF& e) { cumul.ajoute(e.montant, e.date, q.codeDevise); });
    if (lu.refus)
        return AfficheRefus(console, lu.refus->message);
    console.out << "Relevé 1 : fichier QIF\n";
    AfficheResume(console, cumul.resume(q.codeDevise));
    return Fait;
}

// The format is compared in lower case, so "QIF" and "Csv" are accepted.
int CommandeExporter(const ArgumentsCommande& o, Console& console) {
    const QString format = o.valeur("format").toLower();
    const bool qif = format == QLatin1String("qif");
    if (!qif && format != QLatin1String("csv"))
        return o.usage(console, QStringLiteral("Format inconnu : %1 (qif ou csv).").arg(format));
    // `--separateur` belongs to CSV only and `--sans-categories` to QIF only. Mixing them is a
    // usage error.
    if (qif && o.a("separateur"))
        return o.usage(console, QStringLiteral("--separateur ne s'emploie qu'avec --format csv."));
    if (!qif && o.a("sans-categories"))
        return o.usage(console, QStringLiteral("--sans-categories ne s'emploie qu'avec --format qif."));

    ParametresExport p;
    // Only the bounds given are set. Each must match `FORMAT_DATE`, and the error shows the option
    // name and the text read.
    for (const char* option : {"du", "au"}) {
        if (!o.a(option))
            continue;
        const QDate date = QDate::fromString(o.valeur(option), FORMAT_DATE);
        if (!date.isValid())
            return o.usage(console, QStringLiteral("Date incorrecte pour --%1 : %2 (JJ/MM/AAAA).")
                                        .arg(QLatin1String(option), o.valeur(option)));
        (qstrcmp(option, "du") == 0 ? p.du : p.au) = date;
    }
    if (o.a("format-date"))
        p.formatDate = o.valeur("format-date").trimmed();
    if (o.a("separateur-decimal")) {
        const QString c = o.valeur("separateur-decimal");
        if (c.size() != 1)
            return o.usage(console, QStringLiteral("Le séparateur décimal doit être un seul caractère."));
        p.separateurDecimal = c.at(0);
    }
    // The separator defaults to "|" and is checked only for CSV.
    const QString separateur = o.a("separateur") ? o.valeur("separateur") : QStringLiteral("|");
    if (!qif) {
        const Verdict<ChampExport> verdict = ExportCpteCsv::ControleSeparateur(separateur);
        if (!verdict.accepte())
            return AfficheRefus(console, *verdict.refus);
    }

    HorlogeSysteme horloge;
    TdmDossier dossier(horloge);
    if (!console.ouvre(dossier, o.positionnel(0)))
        return Refuse;
    // The account code is not checked here. `ControleExport` receives it together with the output
    // path.
    p.codeCompte = dossier.dmComptes().CodeCompteParLibelle(o.valeur("compte").trimmed());
    const QString sortie = o.positionnel(1);
    const Verdict<ChampExport> verdict = ControleExport(dossier, p, sortie);
    if (!verdict.accepte())
        return AfficheRefus(console, *verdict.refus);
    // Beyond a file-size limit a write then fails, and is reported, instead of killing the program
    // with the temporary copy left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<AncExportCpte> exporteur;
    // The QIF exporter is told whether to write categories, and the CSV exporter gets the
    // separator.
    if (qif)
        exporteur = std::make_unique<ExportCpteQif>(!o.a("sans-categories"));
    else
        exporteur = std::make_unique<ExportCpteCsv>(separateur);
    // The exporter's refusal message or its success text is printed as returned.
    const ResultatExport resultat = exporteur->ExporteFichier(dossier, p, sortie);
    if (resultat.refus)
        return AfficheRefus(console, resultat.refus->message);
    console.out << resultat.message.instruction << " : " << resultat.nombreOperations
                << " opération(s) exportée(s).\n"
                << resultat.message.texte << "\n";
    return Fait;
}
