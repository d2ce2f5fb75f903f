/*
 * Drives the report screenshots on the demo dossier. For each creatable entry of the main window's
 * report menu, it opens the page that report starts from and triggers the command. A Photographe
 * hook then photographs the report dialog, the first page of its PDF and, for the account
 * statement, its preview. While the hook is set it replaces the default photograph-and-cancel
 * answer, and it is reset to nullptr after each run. A two-year monthly category table and chart
 * windows on last year's figures follow, and the order of calls fixes the file numbers.
 */
#include "Photographe.h"
#include "budgets/LibBudgets.h"
#include "edition/ApercuEtat.h"
#include "edition/ExportEtat.h"
#include "reports/DialogueEtat.h"
#include "reports/EtatEvolutionRecettesDepenses.h"
#include "reports/EtatEvolutionSoldesComptes.h"
#include "reports/EtatReleveComptes.h"
#include "reports/EtatRepartitionCategorie.h"
#include "reports/EtatSuiviBudget.h"
#include "reports/Graphique.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"
#include "shell/EtatsMain4.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <cstring>
#include <optional>

namespace {

// The first page of the report as a printed sheet: written to PDF, then rendered by pdftoppm.
void photographiePremierePage(Photographe& p, const DescriptionEtat& etat, const QString& travail,
                              const QString& nom) {
    // The PDF and the PNG share the base nomFichier(nom), so the -singlefile output of pdftoppm is
    // prefixe plus ".png", the file read back below.
    const QString pdf = QDir(travail).filePath(nomFichier(nom) + QStringLiteral(".pdf"));
    // On a failed export nothing is recorded, and no file number is used, since enregistre is
    // never reached.
    if (ExporteEtat(TEtatPagine(etat), FormatExport::Pdf, pdf).etat != ResultatExport::Etat::Fait) {
        QTextStream(stderr) << "Impossible d'écrire " << pdf << "\n";
        return;
    }
    const QString prefixe = QDir(travail).filePath(nomFichier(nom));
    QProcess pdftoppm;
    // -r 90 renders at 90 dpi and -f 1 -l 1 keeps only the first page. -singlefile drops the page
    // suffix from the output name.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                    QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                    QStringLiteral("-l"), QStringLiteral("1"), pdf, prefixe});
    // Waits at most 60 seconds; a timeout or a nonzero exit code skips this capture but lets the
    // run go on.
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0) {
        QTextStream(stderr) << "pdftoppm n'a pas pu rendre " << pdf << "\n";
        return;
    }
    p.enregistre(QImage(prefixe + QStringLiteral(".png")), nom + QStringLiteral("-page-1"));
}

// The preview of the statement on page 1, then with a payee found.
void photographieApercu(Photographe& p, TfDialogueEtat& dialogue, const DescriptionEtat& etat) {
    // The preview gets the dialog as parent and is sized after show so the capture has a fixed
    // size.
    TfApercuEtat apercu(etat, &dialogue);
    apercu.show();
    apercu.resize(1100, 800);
    p.photographie(apercu, QStringLiteral("Apercu-releve"));
    // Fills the child line edit named edRecherche and runs chercheSuivant, so the second capture
    // shows the preview after a search for that payee.
    apercu.findChild<QLineEdit*>(QStringLiteral("edRecherche"))->setText(QStringLiteral("Pharmacie"));
    apercu.chercheSuivant();
    p.photographie(apercu, QStringLiteral("Apercu-releve-recherche"));
    apercu.hide();
}

// The page a report is opened from, so that it preselects what the page shows: the loan and the
// budget of their pages, else the ledger's account.
const char* pageDe(const char* etat) {
    // Only these four report actions map to a dedicated page; both budget reports share the
    // budgets page.
    const std::pair<const char*, const char*> pages[] = {{"aResultatsEcheancier", "aPageEcheancier"},
                                                         {"aResultatsEmprunts", "aPageEmprunts"},
                                                         {"aResultatsBudgets", "aPageBudgets"},
                                                         {"aResultatsSuiviBudget", "aPageBudgets"}};
    for (const auto& [nom, page] : pages)
        if (std::strcmp(nom, etat) == 0)
            return page;
    // Any other name, including one not in the table, falls back to the ledger page.
    return "aPageLivreComptes";
}

// Chooses the custom period, then sets both bounds; the three named children must exist in the
// dialog.
void fixePeriode(QWidget& dialogue, const QDate& debut, const QDate& fin) {
    dialogue.findChild<TListePeriodes*>(QStringLiteral("cbPeriode"))->choisit(PERIODE_PERSONNALISEE);
    dialogue.findChild<TSmartDateEdit*>(QStringLiteral("eDateDebut"))->setDate(debut);
    dialogue.findChild<TSmartDateEdit*>(QStringLiteral("eDateFin"))->setDate(fin);
}

void coche(QWidget& dialogue, const char* nom) {
    dialogue.findChild<QRadioButton*>(QLatin1String(nom))->setChecked(true);
}

// How a chart is photographed: its type, marks and legend.
struct StyleGraphique {
    const char* nom;
    TypeGraphique type;
    EtiquettesGraphique etiquettes;
    LegendeGraphique legende;
};

// The chart window that the dialog's OK opens, photographed in each style.
void photographieGraphique(Photographe& p, TfDialogueEtat& dialogue, const QList<StyleGraphique>& styles) {
    // The hook captures p and styles by reference, so it is valid only during this call; that is
    // why it is cleared right after imprime. A dialog that is not a chart window falls back to
    // photograph-and-cancel.
    p.surDialogue = [&p, &styles](QDialog& d) {
        auto* g = qobject_cast<TfGraphique*>(&d);
        if (!g)
            return p.photographieEtAnnule(d, Photographe::nomDialogue(d));
        g->show();
        g->resize(1100, 750);
        for (const StyleGraphique& style : styles) {
            auto* type = g->findChild<QComboBox*>(QStringLiteral("cbType"));
            // The chart type is matched through its item data with findData. Labels and legend are
            // set by index equal to the enum value, so those enumerators must follow the combo
            // order.
            type->setCurrentIndex(type->findData(int(style.type)));
            g->findChild<QComboBox*>(QStringLiteral("cbEtiquettes"))->setCurrentIndex(int(style.etiquettes));
            g->findChild<QComboBox*>(QStringLiteral("cbLegende"))->setCurrentIndex(int(style.legende));
            p.photographie(*g, QString::fromUtf8(style.nom));
        }
        g->hide();
        return int(QDialog::Rejected);
    };
    // The chart window that imprime opens reaches the hook above, which takes one capture per
    // style.
    dialogue.imprime();
    p.surDialogue = nullptr;
}

// The chart windows on last year's figures, month by month, and a pie over the year.
void photographieGraphiques(Photographe& p, TfMain4& f) {
    // Last full calendar year by the dossier's clock, not the system clock, from January 1 to
    // December 31.
    const int annee = f.dossier().horloge().aujourdhui().year() - 1;
    const QDate debut(annee, 1, 1);
    const QDate fin(annee, 12, 31);
    TfEtatRepartitionCategorie categories(f.dossier(), &f);
    fixePeriode(categories, debut, fin);
    coche(categories, "rbGraphique");
    // Month-by-month totals feed the curves and stacked bars. Switching to rbCumulPeriode below
    // gives one total for the year, used by the pie and horizontal bars.
    coche(categories, "rbCumulMois");
    // Hiding subcategories keeps the series to top-level categories, so the charts have fewer
    // series.
    categories.findChild<QCheckBox*>(QStringLiteral("cbMasquerSousCategories"))->setChecked(true);
    photographieGraphique(p, categories,
                          {{"Graphique-categories-courbes", TypeGraphique::Courbes,
                            EtiquettesGraphique::Aucune, LegendeGraphique::ADroite},
                           {"Graphique-categories-barres-empilees", TypeGraphique::BarresVerticalesEmpilees,
                            EtiquettesGraphique::Aucune, LegendeGraphique::EnDessous}});
    coche(categories, "rbCumulPeriode");
    photographieGraphique(p, categories,
                          {{"Graphique-categories-secteurs", TypeGraphique::Secteurs,
                            EtiquettesGraphique::LibellePourcentage, LegendeGraphique::ADroite},
                           {"Graphique-categories-barres-horizontales", TypeGraphique::BarresHorizontales,
                            EtiquettesGraphique::Montant, LegendeGraphique::Aucune}});

    TfEtatEvolutionSoldesComptes soldes(f.dossier(), &f);
    fixePeriode(soldes, debut, fin);
    photographieGraphique(p, soldes,
                          {{"Graphique-soldes-courbes", TypeGraphique::Courbes, EtiquettesGraphique::Aucune,
                            LegendeGraphique::EnDessous},
                           {"Graphique-soldes-surfaces-cumulees", TypeGraphique::SurfacesCumulees,
                            EtiquettesGraphique::Aucune, LegendeGraphique::ADroite}});

    TfEtatEvolutionRecettesDepenses recettesDepenses(f.dossier(), &f);
    fixePeriode(recettesDepenses, debut, fin);
    coche(recettesDepenses, "rbGraphique");
    photographieGraphique(p, recettesDepenses,
                          {{"Graphique-recettes-depenses-barres", TypeGraphique::BarresVerticales,
                            EtiquettesGraphique::Montant, LegendeGraphique::EnDessous},
                           {"Graphique-recettes-depenses-courbes", TypeGraphique::Courbes,
                            EtiquettesGraphique::Pourcentage, LegendeGraphique::ADroite}});

    // The demo's budget, filled from last year's figures, against them.
    const QList<Budget> budgets = f.dossier().dmBudgets().ListeBudgets();
    // Only the first budget is charted; with no budget, the tracking chart is skipped.
    if (!budgets.isEmpty()) {
        TfEtatSuiviBudget suivi(f.dossier(), budgets.first().codeBudget, &f);
        fixePeriode(suivi, debut, fin);
        coche(suivi, "rbGraphique");
        photographieGraphique(p, suivi,
                              {{"Graphique-suivi-budget-barres", TypeGraphique::BarresVerticales,
                                EtiquettesGraphique::Aucune, LegendeGraphique::EnDessous}});
    }
}

} // namespace

void PhotographieEtats(Photographe& p, TfMain4& f, const QString& travail) {
    for (const DescriptionEtatMenu& e : EtatsMain4()) {
        // Entries whose cree is not set are skipped, so their actions are never triggered.
        if (!e.cree)
            continue;
        // The source page is opened first so the report dialog preselects what that page shows.
        declenche(f, pageDe(e.nom));
        // Captures e, p and travail by reference; it must be reset once the loop ends, since later
        // dialogs would otherwise still reach it.
        p.surDialogue = [&](QDialog& d) {
            auto* dialogue = qobject_cast<TfDialogueEtat*>(&d);
            if (!dialogue)
                return p.photographieEtAnnule(d, Photographe::nomDialogue(d));
            p.photographie(d, Photographe::nomDialogue(d));
            // When prepareEtat returns nothing, only the dialog capture is kept.
            if (const std::optional<DescriptionEtat> etat = dialogue->prepareEtat()) {
                // Only the statement dialog gets the preview captures.
                if (qobject_cast<TfEtatReleveComptes*>(dialogue))
                    photographieApercu(p, *dialogue, *etat);
                photographiePremierePage(p, *etat, travail, Photographe::nomDialogue(d));
            }
            // Hidden before returning Rejected, so the dialog closes without running the report
            // itself.
            d.hide();
            return int(QDialog::Rejected);
        };
        declenche(f, e.nom);
    }
    p.surDialogue = nullptr;

    // A monthly cross table over two years: its columns continue on the following pages.
    TfEtatRepartitionCategorie mensuel(f.dossier(), &f);
    mensuel.findChild<QRadioButton*>(QStringLiteral("rbCumulMois"))->setChecked(true);
    mensuel.findChild<TListePeriodes*>(QStringLiteral("cbPeriode"))->choisit(PERIODE_PERSONNALISEE);
    const QDate fin = f.dossier().horloge().aujourdhui();
    // January 1 of the previous year through December 31 of the current year covers 24 months of
    // columns, more than fit one page width.
    mensuel.findChild<TSmartDateEdit*>(QStringLiteral("eDateDebut"))->setDate(QDate(fin.year() - 1, 1, 1));
    mensuel.findChild<TSmartDateEdit*>(QStringLiteral("eDateFin"))->setDate(QDate(fin.year(), 12, 31));
    p.photographie(mensuel, QStringLiteral("Repartition-mensuelle-sur-deux-ans"));
    // The table's first page comes from the PDF like the menu reports, with the same capture name.
    if (const std::optional<DescriptionEtat> etat = mensuel.prepareEtat()) {
        photographiePremierePage(p, *etat, travail, QStringLiteral("Repartition-mensuelle-sur-deux-ans"));
        const TEtatPagine pagine(*etat);
        // Index 1 is saved as page 2. 90 / 25.4 gives about 3.54 pixels per millimetre, the same
        // 90 dpi as pdftoppm's -r 90.
        if (pagine.nombrePages() > 1)
            p.enregistre(pagine.imagePage(1, 90 / 25.4),
                         QStringLiteral("Repartition-mensuelle-sur-deux-ans-page-2"));
    }
    mensuel.hide();

    // Charts are taken last, after the hook has been reset to nullptr.
    photographieGraphiques(p, f);
}
