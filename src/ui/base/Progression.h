#pragma once

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress window of a long step run by the core: shown at the first report, updated as the
// core reports (done, total), repainting the window at most every 50 ms without accepting the
// user's input except its "Annuler" button.
class TProgression final {
public:
    TProgression(QWidget* parent, const QString& titre, const QString& texte, const char* nom);
    ~TProgression();
    TProgression(const TProgression&) = delete;
    TProgression& operator=(const TProgression&) = delete;

    // The core's callback: false once the user has cancelled.
    bool operator()(int faites, int total);

private:
    QWidget* m_parent;
    QString m_titre;
    QString m_texte;
    const char* m_nom;
    std::unique_ptr<QProgressDialog> m_dialogue;
    qint64 m_dernierAffichage = 0;
};
