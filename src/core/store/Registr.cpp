/*
 * Stores the program's settings as text values in QSettings under a fixed organisation and
 * application pair. Numbers and booleans are written as decimal text and parsed back, so a missing
 * or non-numeric value falls back to the caller's default. Each call builds a fresh QSettings
 * object, so none is held between calls. The default-folder helpers keep one root value that is
 * checked, created on disk if needed, and written back on every read.
 */
#include "store/Registr.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Joins group and name with '/', which QSettings treats as a group separator; an empty group puts
// the name at the root, e.g. ("MRU_Folders", "File1") gives "MRU_Folders/File1".
QString chemin(const QString& cle, const QString& nom) {
    return cle.isEmpty() ? nom : cle + QLatin1Char('/') + nom;
}

QSettings registre() {
    return QSettings(QStringLiteral("Orbelle"), QStringLiteral("Trevalis"));
}

} // namespace

QString LitRegistreTexte(const QString& cle, const QString& nom, const QString& defaut) {
    const QVariant valeur = registre().value(chemin(cle, nom));
    return valeur.isValid() ? valeur.toString() : defaut;
}

int LitRegistreEntier(const QString& cle, const QString& nom, int defaut) {
    bool ok = false;
    // A missing value comes back as empty text, which toInt rejects, so the default applies; " 42
    // " is trimmed and gives 42.
    const int valeur = LitRegistreTexte(cle, nom, QString()).trimmed().toInt(&ok);
    return ok ? valeur : defaut;
}

bool LitRegistreBooleen(const QString& cle, const QString& nom, bool defaut) {
    bool ok = false;
    const int valeur = LitRegistreTexte(cle, nom, QString()).trimmed().toInt(&ok);
    // Any non-zero integer reads as true; text such as "yes" fails toInt and gives the default.
    return ok ? valeur != 0 : defaut;
}

void EcritRegistreTexte(const QString& cle, const QString& nom, const QString& valeur) {
    registre().setValue(chemin(cle, nom), valeur);
}

void EcritRegistreBooleen(const QString& cle, const QString& nom, bool valeur) {
    EcritRegistreTexte(cle, nom, valeur ? QStringLiteral("1") : QStringLiteral("0"));
}

void EcritRegistreEntier(const QString& cle, const QString& nom, int valeur) {
    EcritRegistreTexte(cle, nom, QString::number(valeur));
}

namespace {
const QString kDossierParDefaut = QStringLiteral("DefaultFolderPath");
}

QString DossierParDefaut() {
    QString dossier = LitRegistreTexte(QString(), kDossierParDefaut, QString()).trimmed();
    // mkpath also succeeds when the folder already exists, so only an empty value or a folder that
    // cannot be created falls back to the documents folder.
    if (dossier.isEmpty() || !QDir().mkpath(dossier)) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty())
            documents = QDir::homePath();
        // Stops at one character so a root path of "/" is not emptied.
        while (documents.size() > 1 && documents.endsWith(QLatin1Char('/')))
            documents.chop(1);
        dossier = documents + QStringLiteral("/Trevalis");
        QDir().mkpath(dossier);
    }
    // Written back even when unchanged, so the next read finds the fallback folder directly.
    EcritRegistreTexte(QString(), kDossierParDefaut, dossier);
    return dossier;
}

void RetientDossierParDefaut(const QString& cheminFichier) {
    // Keeps only the file's folder, e.g. "/home/u/Comptes/a.db" gives "/home/u/Comptes".
    EcritRegistreTexte(QString(), kDossierParDefaut, QFileInfo(cheminFichier).absolutePath());
}
