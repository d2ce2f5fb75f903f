#pragma once

#include "reports/AnalysesPeriodes.h"
#include "reports/DialogueEtat.h"
#include "reports/TableauCroise.h"

class QCheckBox;
class QRadioButton;
class TBoutonSelectionComptes;
class TGroupeEtats;
class TGroupeMontants;
class TGroupePeriode;
class TfGraphique;

// The base of the two totalling dialogs (by category, income and expense): the period, the
// states, the amounts, the accounts, the kind of totals and how the result is shown. OK totals
// the range's movements per period and prints them as a cross table or draws them as a chart.
class TfEtatAnalyse : public TfDialogueEtat {
    Q_OBJECT
public:
    std::optional<DescriptionEtat> prepareEtat() final;
    // With "Représentation graphique": the chart window over the totals; else the preview.
    std::unique_ptr<TfAncModale> prepareResultat() final;

    // The options as the dialog shows them, the range as typed.
    OptionsAnalyse options() const;
    // The table of the last run.
    const TableauCroise& tableau() const { return m_tableau; }

protected:
    struct Modele {
        QString titre;       // the dialog's caption
        QString titreEtat;   // the report's first title line
        int periode;         // the period list's first entry
        int regroupement;    // the kind of totals ticked at first
        bool sousCategories; // with "Masquer les sous catégories"
        QPageLayout::Orientation orientation;
    };
    TfEtatAnalyse(TdmDossier& dossier, const Modele& modele, QWidget* parent);

    // The table the analysis gives over `options` (its range already made effective).
    virtual TableauCroise calculeTableau(AnalysesPeriodes& analyses, const OptionsAnalyse& options) = 0;
    // The width of the label column and of each value column, in millimetres.
    virtual std::pair<double, double> largeurs() const = 0;
    // The chart window over the analysis run with `options` (its range effective), whose second
    // title line is `periode`.
    virtual std::unique_ptr<TfGraphique> creeGraphique(const OptionsAnalyse& options,
                                                       const QString& periode) = 0;

private:
    // The options with their range made effective; nothing when the period was refused.
    std::optional<OptionsAnalyse> optionsEffectives();

    Modele m_modele;
    TGroupePeriode* m_periode;
    TGroupeEtats* m_etats;
    TGroupeMontants* m_montants;
    TBoutonSelectionComptes* m_comptes;
    QList<QRadioButton*> m_cumuls; // by REGROUPEMENT_AUCUN, _ANNEE, _MOIS
    QRadioButton* m_rbGraphique = nullptr;
    QCheckBox* m_masquerSousCategories = nullptr;
    TableauCroise m_tableau;
};
