/*
 * Builds the period group: a period list tied to two date boxes, laid out as a form. The list
 * fills the boxes from the clock, bornes reads the boxes back through the list, and verifie runs
 * the per-box check before the range check.
 */
#include "reports/GroupePeriode.h"

#include "base/Formulaire.h"
#include "base/MsgDlg.h"
#include "reports/ListePeriodes.h"
#include "reports/SmartDateEdit.h"

#include <QFormLayout>
#include <QLabel>

namespace {

TSmartDateEdit* boiteDate(const char* nom) {
    auto* boite = new TSmartDateEdit;
    boite->setObjectName(QLatin1String(nom));
    boite->setDateKind(TSmartDateEdit::sdkDDMMYYYY);
    boite->setCheckDate(true);
    boite->setNullAllowed(true);
    boite->setFixedWidth(100);
    return boite;
}

} // namespace

TGroupePeriode::TGroupePeriode(const Horloge& horloge, int index, QWidget* parent)
    : QGroupBox(QStringLiteral("Période"), parent), m_liste(new TListePeriodes),
      m_debut(boiteDate("eDateDebut")), m_fin(boiteDate("eDateFin")) {
    setObjectName(QStringLiteral("gbPeriode"));
    m_liste->setObjectName(QStringLiteral("cbPeriode"));
    // The boxes must be tied before choisit, or choosing the start entry would find no boxes to
    // fill.
    m_liste->lieDates(m_debut, m_fin, &horloge);
    m_liste->choisit(index);
    auto* lignes = new QFormLayout(this);
    lignes->addRow(LibelleChamp(QStringLiteral("&Période:"), m_liste), m_liste);
    lignes->addRow(LibelleChamp(QStringLiteral("Date de &début:"), m_debut), m_debut);
    lignes->addRow(LibelleChamp(QStringLiteral("Date de &fin:"), m_fin), m_fin);
}

BornesDates TGroupePeriode::bornes() const {
    return m_liste->bornes();
}

bool TGroupePeriode::controle() const {
    return m_debut->Controle() && m_fin->Controle();
}

bool TGroupePeriode::verifie() const {
    return controle() && controlePlage();
}

bool TGroupePeriode::controlePlage() const {
    const BornesDates b = bornes();
    // Passes when PlageDatesIncorrecte finds nothing wrong with the two bounds; otherwise the
    // warning is shown and the focus goes back to the start box.
    if (!PlageDatesIncorrecte(b.debut, b.fin))
        return true;
    MessageAvertissement(MessagePlageDatesIncorrecte());
    m_debut->setFocus(Qt::OtherFocusReason);
    return false;
}
