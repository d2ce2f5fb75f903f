#pragma once

#include <QString>

// True when the note was written by an older version in its own formatted-text stream, which
// starts with "{\rtf".
bool EstNoteRtf(const QString& note);

// The text of such a stream without its formatting: paragraphs and line breaks as new lines,
// tabs kept, escaped characters (\'hh in the Western code page, \uN) decoded, font and colour
// tables, pictures and other hidden groups dropped. Never fails: what it cannot read is left out.
QString TexteNoteRtf(const QString& note);
