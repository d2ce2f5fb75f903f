/*
 * Main window holding one dossier. Opening at start-up prompts for a password until the file opens
 * or the user cancels. The title shows the open file's name, and closing the window closes the
 * dossier first.
 */
#include "app/Main4.h"

#include <QCloseEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
const QString kTitre = QStringLiteral("Trevalis");
}

// m_horloge is declared before m_dossier, so it is constructed first and the dossier receives a
// clock that is already built.
TfMain4::TfMain4(QWidget* parent) : QMainWindow(parent), m_dossier(m_horloge) {
    setObjectName(QStringLiteral("fMain4"));
    setWindowTitle(kTitre);
    resize(1024, 700);
}

TfMain4::~TfMain4() = default;

bool TfMain4::ouvreAuDemarrage(const QString& chemin) {
    ResultatOuverture r = m_dossier.OuvreFichier(chemin);
    // Each wrong password shows the message and then asks again. There is no limit on attempts.
    while (r.etat == EtatOuverture::MotPasseRequis || r.etat == EtatOuverture::MotPasseIncorrect) {
        if (r.etat == EtatOuverture::MotPasseIncorrect)
            QMessageBox::warning(this, r.message.titre, r.message.instruction + QStringLiteral("\n\n") + r.message.texte);
        bool ok = false;
        const QString motPasse = QInputDialog::getText(this, QStringLiteral("Mot de passe"),
                                                       QStringLiteral("&Mot de passe:"), QLineEdit::Password,
                                                       QString(), &ok);
        // Cancelling the prompt leaves nothing open and shows no further message.
        if (!ok)
            return false;
        r = m_dossier.OuvreFichier(chemin, motPasse);
    }
    if (r.etat != EtatOuverture::Ouvert) {
        QMessageBox::critical(this, r.message.titre, r.message.instruction + QStringLiteral("\n\n") + r.message.texte);
        return false;
    }
    actualiseTitre();
    return true;
}

void TfMain4::actualiseTitre() {
    setWindowTitle(m_dossier.estOuvert() ? m_dossier.DonneNomFichier() + QStringLiteral(" - ") + kTitre : kTitre);
}

void TfMain4::closeEvent(QCloseEvent* event) {
    try {
        m_dossier.FermeFichier();
    } catch (const DbError& e) {
        QMessageBox::critical(this, kTitre, e.message());
    }
    actualiseTitre();
    event->accept();
}
