#pragma once

#include <QDialog>
#include <functional>

class QDialogButtonBox;

// The base of the program's dialogs: fixed border, centred on the screen, and F1 opens help:
// it presses the dialog's button named bAide when there is one, else opens the help contents.
class TfAncModale : public QDialog {
    Q_OBJECT
public:
    explicit TfAncModale(QWidget* parent = nullptr);

    // Shows the dialog modally (or hands it to the installed responder) and gives its result.
    int execute();
    // What F1 does.
    void aide();

protected:
    // A button box owned by the dialog with "OK" (bOK, the default button, calling `valide`) and
    // "Annuler" (bAnnuler, rejecting the dialog).
    QDialogButtonBox* creeBoutonsOKAnnuler(const std::function<void()>& valide);

    void showEvent(QShowEvent* event) override;
};
