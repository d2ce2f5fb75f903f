#pragma once

#include "OutilsTestUi.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

// Driving a dialog from the keyboard as a person would, for the entry dialogs' tests.

// Types the text where the focus is, key by key; accented letters arrive as text.
inline void tape(const QString& texte) {
    for (const QChar c : texte) {
        QWidget* cible = QApplication::focusWidget();
        if (c.unicode() < 128)
            QTest::keyClick(cible, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, cible, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types the text into that field, key by key; accented letters arrive as text.
inline void frappe(QWidget* champ, const QString& texte) {
    for (const QChar c : texte)
        if (c.unicode() < 128)
            QTest::keyClick(champ, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, champ, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Gives the focus to the line field `nom` of `parent`, deletes its text and types `texte`.
inline void saisit(QWidget& parent, const char* nom, const QString& texte) {
    auto* champ = enfant<QLineEdit>(parent, nom);
    champ->setFocus();
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Delete);
    frappe(champ, texte);
}

// One key where the focus is, then what the event loop would run before the next key.
inline void touche(Qt::Key touche, Qt::KeyboardModifiers modificateurs = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), touche, modificateurs);
    QCoreApplication::processEvents();
}

inline void tab(int fois = 1) {
    for (int i = 0; i < fois; ++i)
        touche(Qt::Key_Tab);
}

inline QString focusNom() {
    QWidget* w = QApplication::focusWidget();
    // A cell editor or a list's own line belongs to the grid or the list.
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// Shows the dialog as the active window, so that the keyboard reaches it.
inline void montre(QDialog& dialogue) {
    dialogue.show();
    QApplication::setActiveWindow(&dialogue);
    if (!QTest::qWaitForWindowActive(&dialogue))
        qFatal("fenêtre inactive");
}

// Moves the focus into the field as Tab would, types over its text and leaves it with Tab.
inline void saisitChamp(QWidget* champ, const QString& texte) {
    champ->setFocus(Qt::TabFocusReason);
    if (auto* ligne = qobject_cast<QLineEdit*>(champ))
        ligne->selectAll();
    else if (auto* liste = qobject_cast<QComboBox*>(champ); liste && liste->lineEdit())
        liste->lineEdit()->selectAll();
    tape(texte);
    tab();
}
