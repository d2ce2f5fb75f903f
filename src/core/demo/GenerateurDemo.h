#pragma once

#include "app/Verdict.h"

#include <QtGlobal>
#include <optional>

class TdmDossier;

// What the demonstration dossier is made of.
struct ParametresDemo {
    int nombreOperations = 5000; // operation rows, both halves of a transfer counted
    quint64 graine = 1;
};

// What was written.
struct BilanDemo {
    int comptes = 0;
    int tiers = 0;
    int operations = 0;
    int lignesVentilation = 0;
    int virements = 0;
    int echeances = 0;
    int emprunts = 0;
    int budgets = 0;
};

// What was written, or why nothing was.
struct [[nodiscard]] ResultatDemo {
    std::optional<Refus> refus;
    BilanDemo bilan;
    bool reussi() const { return !refus; }
};

// Fills an open dossier, normally new, with a realistic history ending today: five accounts in
// euros, dollars and pounds with monthly exchange rates, a few hundred payees, the requested
// number of operations over several years (card payments, some deferred, cheques, direct debits,
// withdrawals, credits, transfers, split lines, cleared, current and cancelled ones, monthly
// regular payments) and the schedules of those regular payments, two loans (one with its repayment
// schedule) and a budget of this year built from the past year; then recomputes the balances.
// The same seed, count and day give the same dossier. Written in one transaction: nothing is left
// when a rule of the dossier refuses what the generator writes (a dossier already filled, say),
// which is the refusal given, nor on DbError.
ResultatDemo GenereDossierDemo(TdmDossier& dossier, const ParametresDemo& parametres);
