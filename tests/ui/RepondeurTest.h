#pragma once

#include "base/Repondeur.h"
#include "base/TaskDialog.h"

#include <QDialog>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// What a message box showed, kept for the test to check.
struct BoiteVue {
    QString nom;
    QString titre;
    QString instruction;
    QString texte;
    QString pied;
    IconeTache iconePied = IconeTache::Aucune;
    QString details;
    bool detailsDeplies = false;
    QStringList choix;
    QString verification;
    IconeTache icone = IconeTache::Aucune; // the box's kind: warning, error, question...
};

// Answers every dialog of the program for the lifetime of the object, instead of a person:
// message boxes through surBoite (OK, else No, by default), other dialogs through surDialogue
// (cancelled by default), file dialogs through surFichier (cancelled by default).
class Repondeurs final {
public:
    std::function<QDialogButtonBox::StandardButton(TaskDialog&)> surBoite;
    std::function<int(QDialog&)> surDialogue;
    std::function<QString(const DemandeFichier&)> surFichier;

    QList<BoiteVue> boites;
    QList<DemandeFichier> demandes;
    QStringList ordre; // "boite:<title>", "fichier:<title>", "dialogue:<object name>"

    Repondeurs()
        : m_garde(
              [this](QDialog& d) -> int {
                  if (auto* t = qobject_cast<TaskDialog*>(&d)) {
                      boites << vue(*t);
                      ordre << QStringLiteral("boite:") + t->windowTitle();
                      QDialogButtonBox::StandardButton b =
                          surBoite ? surBoite(*t)
                                   : (t->boutons().testFlag(QDialogButtonBox::Ok) ? QDialogButtonBox::Ok
                                                                                  : QDialogButtonBox::No);
                      t->repond(b);
                      return t->result();
                  }
                  ordre << QStringLiteral("dialogue:") + d.objectName();
                  return surDialogue ? surDialogue(d) : int(QDialog::Rejected);
              },
              [this](const DemandeFichier& demande) {
                  demandes << demande;
                  ordre << QStringLiteral("fichier:") + demande.titre;
                  return surFichier ? surFichier(demande) : QString();
              }) {}

    static BoiteVue vue(const TaskDialog& t) {
        return {t.objectName(), t.windowTitle(),         t.instruction(), t.texte(),
                t.pied(),       t.iconePied(),           t.details(),     t.detailsDeplies(),
                t.choix(),      t.libelleVerification(), t.icone()};
    }

private:
    Repondeur::Garde m_garde;
};

// Answers every question (a box with Yes) with `reponse`, every other box with OK.
inline void repondAuxQuestions(Repondeurs& r, QDialogButtonBox::StandardButton reponse) {
    r.surBoite = [reponse](TaskDialog& t) {
        return t.boutons().testFlag(QDialogButtonBox::Yes) ? reponse : QDialogButtonBox::Ok;
    };
}

// Points the program's settings at a temporary folder, so tests neither share them nor touch
// the user's.
class ReglagesTest final {
public:
    ReglagesTest() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dossier.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dossier.path());
    }
    static void efface() { QSettings(QStringLiteral("Orbelle"), QStringLiteral("Trevalis")).clear(); }

private:
    QTemporaryDir m_dossier;
};
