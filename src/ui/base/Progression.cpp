/*
 * Creates a window-modal progress dialog on the first callback and feeds it each (done, total)
 * report.
 */
#include "base/Progression.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProgressDialog>

TProgression::TProgression(QWidget* parent, const QString& titre, const QString& texte, const char* nom)
    : m_parent(parent), m_titre(titre), m_texte(texte), m_nom(nom) {}

TProgression::~TProgression() = default;

bool TProgression::operator()(int faites, int total) {
    if (!m_dialogue) {
        m_dialogue = std::make_unique<QProgressDialog>(m_texte, QStringLiteral("Annuler"), 0, 0, m_parent);
        m_dialogue->setObjectName(QLatin1String(m_nom));
        m_dialogue->setWindowTitle(m_titre);
        m_dialogue->setWindowModality(Qt::WindowModal);
        m_dialogue->setMinimumDuration(0);
        // With auto reset and auto close off, reaching the maximum keeps the dialog open and its
        // cancel state readable.
        m_dialogue->setAutoReset(false);
        m_dialogue->setAutoClose(false);
    }
    m_dialogue->setMaximum(total);
    m_dialogue->setValue(faites);
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    // Events are processed at most every 50 ms, and always on the last report; since the last time
    // starts at 0, the first report is processed too.
    if (maintenant - m_dernierAffichage >= 50 || faites >= total) {
        m_dernierAffichage = maintenant;
        QCoreApplication::processEvents();
    }
    return !m_dialogue->wasCanceled();
}
