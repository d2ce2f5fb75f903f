#pragma once

#include <QLabel>
#include <QTest>
#include <QTextDocument>

// The UI layer's rule: a stored or imported text is shown as its characters, never as markup.
// Fails on the first label under `racine` whose text would be read as rich text.
inline bool TextesBruts(const QWidget& racine) {
    for (const QLabel* label : racine.findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::PlainText || label->textFormat() == Qt::MarkdownText)
            continue;
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
            qWarning("label %s shows markup: %s", qPrintable(label->objectName()), qPrintable(label->text()));
            return false;
        }
    }
    return true;
}
