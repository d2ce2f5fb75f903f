/*
 * Combo box of periods that writes each chosen period's dates into two tied date boxes, computing
 * them from the tied clock or else the system date.
 */
#include "reports/ListePeriodes.h"

#include "app/Horloge.h"
#include "reports/SmartDateEdit.h"

TListePeriodes::TListePeriodes(QWidget* parent) : QComboBox(parent) {
    addItems(ListePeriodes());
    setMaxVisibleItems(count());
    connect(this, &QComboBox::currentIndexChanged, this, &TListePeriodes::appliqueDates);
}

void TListePeriodes::lieDates(TSmartDateEdit* debut, TSmartDateEdit* fin, const Horloge* horloge) {
    m_debut = debut;
    m_fin = fin;
    m_horloge = horloge;
    for (TSmartDateEdit* boite : {debut, fin}) {
        boite->setHorloge(horloge);
        // Switching to the custom entry reaches appliqueDates, which returns at once for it, so
        // the dates the user typed stay.
        const auto personnalisee = [this] { setCurrentIndex(PERIODE_PERSONNALISEE); };
        connect(boite, &TSmartDateEdit::saisie, this, personnalisee);
        connect(boite, &TSmartDateEdit::clic, this, personnalisee);
    }
    appliqueDates(currentIndex());
}

void TListePeriodes::choisit(int index) {
    // Re-selecting the current index emits no change signal, so the dates are applied by hand.
    if (index == currentIndex())
        appliqueDates(index);
    else
        setCurrentIndex(index);
}

BornesDates TListePeriodes::bornes() const {
    BornesDates b;
    if (m_debut)
        b.debut = m_debut->date();
    if (m_fin)
        b.fin = m_fin->date();
    return b;
}

void TListePeriodes::appliqueDates(int index) {
    // Nothing to do before the boxes are tied, with no entry selected (-1), or for the custom
    // entry.
    if (!m_debut || !m_fin || index < 0 || index == PERIODE_PERSONNALISEE)
        return;
    const QDate aujourdhui = m_horloge ? m_horloge->aujourdhui() : QDate::currentDate();
    const BornesDates b = DatesPeriode(index, aujourdhui);
    m_debut->setDate(b.debut);
    m_fin->setDate(b.fin);
}
