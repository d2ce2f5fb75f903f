#pragma once

#include "EtatEssai.h"
#include "OutilsTestUi.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"

#include <QStringList>
#include <QWidget>

// What the report dialogs' tests share: the texts a report prints and a period typed by hand.

// The texts of every page of the report, one list.
inline QStringList TextesEtat(const DescriptionEtat& description) {
    const TEtatPagine etat(description);
    QStringList tout;
    for (const QStringList& page : TextesPages(etat))
        tout << page;
    return tout;
}

// "Personnalisée" in the dialog's period list, then both date boxes typed.
inline void FixePeriode(QWidget& dialogue, const QString& debut, const QString& fin) {
    enfant<TListePeriodes>(dialogue, "cbPeriode")->choisit(PERIODE_PERSONNALISEE);
    enfant<TSmartDateEdit>(dialogue, "eDateDebut")->setText(debut);
    enfant<TSmartDateEdit>(dialogue, "eDateFin")->setText(fin);
}
