#pragma once

#include "base/Repondeur.h"
#include "base/TaskDialog.h"
#include "shell/Main4.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

// The screenshot tool's camera: each dialog the program opens is handed to it, photographed,
// then answered; files are numbered in the order taken.

// A file name of plain letters: accents dropped, every other run of signs made one dash.
inline QString nomFichier(const QString& texte) {
    QString nom;
    for (const QChar c : texte.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            nom += c;
        else if (!c.isMark() && !nom.endsWith(QLatin1Char('-')))
            nom += QLatin1Char('-');
    while (nom.endsWith(QLatin1Char('-')))
        nom.chop(1);
    return nom;
}

class Photographe final {
public:
    explicit Photographe(const QString& dossier) : m_sortie(dossier) {}

    // What the next dialogs are answered with; by default they are photographed and cancelled.
    std::function<int(QDialog&)> surDialogue;
    std::function<QString(const DemandeFichier&)> surFichier;

    void photographie(QWidget& w, const QString& nom) {
        if (!w.isVisible()) {
            w.show();
            w.adjustSize();
        }
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        enregistre(w.grab().toImage(), nom);
    }

    // An image made elsewhere (a printed page), numbered with the others.
    void enregistre(const QImage& image, const QString& nom) {
        const QString fichier = m_sortie.filePath(
            QStringLiteral("%1-%2.png").arg(++m_numero, 2, 10, QLatin1Char('0')).arg(nomFichier(nom)));
        if (!image.save(fichier))
            QTextStream(stderr) << "Impossible d'écrire " << fichier << "\n";
        else
            m_fichiers << fichier;
    }

    int repond(QDialog& d) {
        if (surDialogue)
            return surDialogue(d);
        return photographieEtAnnule(d, nomDialogue(d));
    }

    int photographieEtAnnule(QDialog& d, const QString& nom) {
        photographie(d, nom);
        d.hide();
        if (auto* t = qobject_cast<TaskDialog*>(&d)) {
            for (auto b : {QDialogButtonBox::Cancel, QDialogButtonBox::No, QDialogButtonBox::Ok})
                if (t->boutons().testFlag(b)) {
                    t->repond(b);
                    return t->result();
                }
        }
        return QDialog::Rejected;
    }

    static QString nomDialogue(const QDialog& d) {
        return nomFichier(d.windowTitle().isEmpty() ? d.objectName() : d.windowTitle());
    }

    const QStringList& fichiers() const { return m_fichiers; }

private:
    QDir m_sortie;
    int m_numero = 0;
    QStringList m_fichiers;
};

// Triggers a command of the main window and lets it finish.
inline void declenche(TfMain4& f, const char* action) {
    if (QAction* a = f.findChild<QAction*>(QLatin1String(action)))
        a->trigger();
    QApplication::processEvents();
}

// The report dialogs of the "Résultats" menu on the demo dossier, the preview of the statement
// with a payee found, and the first page of each report rendered from its PDF.
void PhotographieEtats(Photographe& p, TfMain4& f, const QString& travail);
