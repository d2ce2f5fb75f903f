#pragma once

#include "app/Horloge.h"
#include "dossier/Dossier.h"

#include <QStringList>
#include <QTemporaryDir>

// A new dossier file in its own temporary folder, opened, with "now" pinned.
class DossierTest {
public:
    explicit DossierTest(const QDateTime& maintenant = QDateTime(QDate(2024, 3, 15), QTime(9, 30)));

    QString chemin(const QString& nom = QStringLiteral("test.tvd")) const { return m_dir.filePath(nom); }
    TdmDossier& dossier() { return m_dossier; }
    Database& db() { return m_dossier.db(); }
    HorlogeFixe& horloge() { return m_horloge; }

private:
    QTemporaryDir m_dir;
    HorlogeFixe m_horloge;
    TdmDossier m_dossier;
};

// The whole content of a file, to prove it was left byte-for-byte unchanged.
QByteArray ContenuFichier(const QString& chemin);
