#pragma once

class TdmDossier;

// Adds the demonstration dossier's budget of the current year, in the dossier currency, filled
// from what was realised over the whole past year. Inside the caller's transaction; throws
// DbError, or RefusDemo when a rule refuses. Gives the number of budgets written (1).
int GenereBudgetDemo(TdmDossier& dossier);
