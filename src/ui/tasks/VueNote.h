#pragma once

#include <QTextDocument>
#include <QTextEdit>

// The document of a task's note: it never loads an image or any other resource, whatever the
// note names (a web address, a local file), so showing a note reads nothing but the note.
class TDocumentNote final : public QTextDocument {
    Q_OBJECT
public:
    explicit TDocumentNote(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Puts a stored note into a document: the editor's formatted text, plain text as it stands, and
// a note an older version wrote in its own formatted-text stream as that stream's plain text.
void ChargeNote(QTextDocument& document, const QString& note);

// A note editor or viewer over a TDocumentNote; links are shown but never followed.
class TEditeurNote final : public QTextEdit {
    Q_OBJECT
public:
    explicit TEditeurNote(QWidget* parent = nullptr);
};
