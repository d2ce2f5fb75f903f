#pragma once

#include "schedule/LibEcheances.h"

#include <QGroupBox>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class TChampDate;
class TdmDossier;

// The scheduling checks' questions: a Yes/No box; true on Yes.
bool ConfirmeEcheance(const ContenuMessage& question);
// What both scheduling dialogs do once their checks have run: refused, the warning (when there is
// one) and the focus on the faulty field (`focalise` with the field and the split row); accepted,
// the save `enregistre` at the command boundary, its refusal (the account or the schedule gone
// meanwhile, from another window) shown and focused. The code of the schedule saved; none when
// nothing was.
std::optional<int>
EnregistreApresControle(const ControleEcheance& controle, const std::function<ResultatEcheance()>& enregistre,
                        const std::function<void(ChampEcheance champ, int ligne)>& focalise);

// The help page of a scheduling dialog in `mode`; `pageCreation` for a new schedule (a loan's too).
QString PageAideEcheance(ModeSaisieEcheance mode, const QString& pageCreation);

// The "Planification" group both scheduling dialogs share: "Libellé:" (eLibelleEcheance, at most
// 50 characters), "Périodicité:" (cbPeriodiciteEcheance, the twelve labels in code order, none
// chosen at first), "Echéances restantes:" (cxseEcheancesRestantes, empty for no limit; 0 or less
// is emptied on leaving), "Dernière échéance:" (cxdeDateDerniereEcheance, empty for no end) and
// "Prochaine échéance:" (cxdeDateOperation, today when left empty). A one-off schedule has no
// count nor end: both fields are hidden (and emptied) while "1 seule échéance" is chosen.
class TGroupePlanification final : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupePlanification(TdmDossier& dossier, QWidget* parent = nullptr);

    void montre(const ValeursPlanification& valeurs);
    // Copies the fields into `valeurs` (texts as typed; the checks trim them).
    void lit(ValeursPlanification& valeurs) const;
    // After a save that continues: the label, the count and the end emptied.
    void videPourSuivante();
    // A loan schedule follows its amortisation table: frequency, count, end and next date locked.
    void verrouilleCalendrier(bool verrouille);
    // Gives the focus to that field; false when it is not one of this group.
    bool focalise(ChampEcheance champ);

    TChampDate* dateProchaine() const { return m_cxdeDateOperation; }
    QLineEdit* libelle() const { return m_eLibelleEcheance; }

private:
    void periodiciteChoisie();

    TdmDossier& m_dossier;
    QLineEdit* m_eLibelleEcheance;
    QComboBox* m_cbPeriodiciteEcheance;
    QLineEdit* m_cxseEcheancesRestantes;
    TChampDate* m_cxdeDateDerniereEcheance;
    TChampDate* m_cxdeDateOperation;
    QLabel* m_lPeriodicite;
    QLabel* m_lRestantes;
    QLabel* m_lDerniere;
    QLabel* m_lProchaine;
};
