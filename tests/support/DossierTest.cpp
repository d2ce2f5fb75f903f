/*
 * Gives each test a fresh dossier: the file is created in the temporary folder with the pinned
 * clock, then opened, and either failure throws.
 */
#include "DossierTest.h"

#include <QFile>
#include <stdexcept>

DossierTest::DossierTest(const QDateTime& maintenant) : m_horloge(maintenant), m_dossier(m_horloge) {
    if (!TdmDossier::CreeFichier(chemin(), m_horloge))
        throw std::runtime_error("dossier de test non créé");
    if (m_dossier.OuvreFichier(chemin()).etat != EtatOuverture::Ouvert)
        throw std::runtime_error("dossier de test non ouvert");
}

QByteArray ContenuFichier(const QString& chemin) {
    QFile fichier(chemin);
    // A missing or unreadable file reads as empty.
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}
