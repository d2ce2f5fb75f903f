#pragma once

// What the report and dialog benchmarks share: a period typed into a report dialog, the time from
// OK to the result painted, and the time a dialog takes to open.
#include "../MemoireBench.h"
#include "reports/DialogueEtat.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <benchmark/benchmark.h>
#include <memory>

namespace bench {

// "Personnalisée" from `debut` to `fin` in the period group of a report dialog.
inline void FixePeriode(QDialog& dialogue, const QDate& debut, const QDate& fin) {
    dialogue.findChild<TListePeriodes*>(QStringLiteral("cbPeriode"))->choisit(PERIODE_PERSONNALISEE);
    dialogue.findChild<TSmartDateEdit*>(QStringLiteral("eDateDebut"))->setDate(debut);
    dialogue.findChild<TSmartDateEdit*>(QStringLiteral("eDateFin"))->setDate(fin);
}

// From OK to the result painted, the report's preview on page 1 or the chart window, as often as
// the state asks; a refused criterion fails the benchmark.
inline void MesureResultat(benchmark::State& state, TfDialogueEtat& dialogue) {
    for (auto _ : state) {
        const std::unique_ptr<TfAncModale> resultat = dialogue.prepareResultat();
        if (!resultat) {
            state.SkipWithError("état refusé");
            break;
        }
        resultat->show();
        resultat->repaint();
        QApplication::processEvents();
    }
    NotePointeMemoire(state);
}

// A dialog `cree` builds, filled, shown, painted and closed, as often as the state asks.
template <typename Cree> void MesureOuverture(benchmark::State& state, Cree&& cree) {
    for (auto _ : state) {
        const std::unique_ptr<QDialog> dialogue = cree();
        dialogue->show();
        dialogue->repaint();
        QApplication::processEvents();
    }
    NotePointeMemoire(state);
}

} // namespace bench
