/*
 * Shows task notes without reaching outside them. TDocumentNote refuses every resource; ChargeNote
 * picks plain or HTML loading by the note's form, and TEditeurNote installs such a document.
 */
#include "tasks/VueNote.h"

#include "tasks/NoteTache.h"

TDocumentNote::TDocumentNote(QObject* parent) : QTextDocument(parent) {}

QVariant TDocumentNote::loadResource(int, const QUrl&) {
    return {};
}

void ChargeNote(QTextDocument& document, const QString& note) {
    // The RTF test runs first, so such a note is never handed to setHtml.
    if (EstNoteRtf(note))
        document.setPlainText(TexteNoteRtf(note));
    else if (Qt::mightBeRichText(note))
        document.setHtml(note);
    else
        document.setPlainText(note);
}

TEditeurNote::TEditeurNote(QWidget* parent) : QTextEdit(parent) {
    setDocument(new TDocumentNote(this));
    setAcceptRichText(true);
}
