#pragma once

#include <QByteArray>
#include <QDate>
#include <QtGlobal>

class TdmDossier;

// Statement files made up for demonstrations, screenshots and tests: what a bank would send for an
// account of the demonstration dossier. The same arguments give the same bytes.

// An OFX file (SGML form) of two statements: a bank statement of `nombre` transactions for the
// account, one in two being an uncleared operation of the account (dated up to two days apart, so
// the import wizard matches it) and the others new, then a card statement of a few card payments.
QByteArray ReleveOFXDemo(TdmDossier& dossier, int codeCompte, int nombre, quint64 graine = 1);
// A QIF bank file of `nombre` records ending on `fin`: payees, payment methods, categories and, one
// record in four, split lines; amounts with a comma as decimal separator, dates as DD/MM/YYYY.
QByteArray ReleveQIFDemo(const QDate& fin, int nombre, quint64 graine = 1);
