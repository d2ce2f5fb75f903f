#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// What a file dialog asks: open an existing file or choose where to save one.
struct DemandeFichier {
    bool enregistrement = false;
    QString titre;
    QString repertoire; // folder shown first
    QString nomPropose; // file name proposed (save only)
    QString filtre;     // "Fichier Trevalis (*.tvd)"
    QString suffixe;    // default extension, without the dot
};

// Every modal dialog and file dialog of the program goes through here, so that a test or the
// screenshot tool can answer it without a person: an installed responder receives the dialog
// (built, not shown) and returns its result, or receives the file request and returns a path.
// Without a responder the dialog runs modally as usual.
namespace Repondeur {

using Dialogue = std::function<int(QDialog&)>;
using Fichier = std::function<QString(const DemandeFichier&)>;

// Runs the dialog modally, or hands it to the installed responder; gives the dialog's result.
int execute(QDialog& dialogue);
// The chosen path, or an empty text when the user cancels.
QString demandeFichier(QWidget* parent, const DemandeFichier& demande);

// Installs both responders for the lifetime of the guard, then restores the previous ones.
class Garde final {
public:
    Garde(Dialogue dialogue, Fichier fichier);
    ~Garde();
    Garde(const Garde&) = delete;
    Garde& operator=(const Garde&) = delete;

private:
    Dialogue m_dialoguePrecedent;
    Fichier m_fichierPrecedent;
};

} // namespace Repondeur
