#pragma once

#include "OutilsTestUi.h"
#include "RepondeurTest.h"
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "schedule/CadreEcheancier.h"
#include "schedule/LibEcheances.h"
#include "schedule/ModeleEcheancier.h"
#include "shell/Main4.h"
#include "store/LibParametres.h"

#include <QAction>
#include <QCoreApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

// A dossier file for the schedule tests, filled through the data modules before the main window
// opens it, with "now" pinned to 10 May 2024 at 9:00 and two euro accounts.
class DossierEcheancier {
public:
    DossierEcheancier() : m_horloge(QDateTime(QDate(2024, 5, 10), QTime(9, 0))), m_preparation(m_horloge) {
        m_chemin = m_dir.filePath(QStringLiteral("echeancier.tvd"));
        if (!TdmDossier::CreeFichier(m_chemin, m_horloge))
            throw std::runtime_error("dossier non créé");
        m_preparation.OuvreFichier(m_chemin);
        // The reminder would answer itself in every test: only its own tests turn it on.
        m_preparation.dmParametres().preferences.echeancesRappelOuverture = false;
        for (const char* libelle : {"Compte courant", "Livret"}) {
            Compte c;
            c.libelleCompte = QString::fromUtf8(libelle);
            c.codeDevise = QStringLiteral("EUR");
            if (!m_preparation.dmComptes().EnregistreCompte(c).accepte())
                throw std::runtime_error("compte refusé");
        }
    }

    HorlogeFixe& horloge() { return m_horloge; }
    QString chemin() const { return m_chemin; }
    // The dossier while it is being filled (before ouvre()).
    TdmDossier& preparation() { return m_preparation; }
    TdmEcheances& echeances() {
        return m_fenetre ? m_fenetre->dossier().dmEcheances() : m_preparation.dmEcheances();
    }

    // A scheduled debit (or credit with a negative amount) of the current account.
    int operation(const QString& libelle, const QDate& prochaine, double montant,
                  int periodicite = PERIODICITE_MOIS, std::optional<int> restantes = std::nullopt,
                  const QDate& derniere = {}, const QList<SaisieLigneVentilation>& ventilation = {}) {
        ValeursOperationPlanifiee v;
        v.libelleEcheance = libelle;
        v.periodicite = periodicite;
        v.echeancesRestantes = restantes;
        v.dateDerniereEcheance = derniere;
        v.dateProchaineEcheance = prochaine;
        v.libelleCompte = QStringLiteral("Compte courant");
        v.codeDevise = QStringLiteral("EUR");
        v.modePaiement = QStringLiteral("Prélèvement");
        v.libelleTiers = QStringLiteral("EDF");
        (montant >= 0 ? v.debit : v.credit) = std::abs(montant);
        v.ventilation = ventilation;
        return echeances().EnregistreOperationPlanifiee(v).valeur;
    }
    int virement(const QString& libelle, const QDate& prochaine, double montant) {
        ValeursVirementPlanifie v;
        v.libelleEcheance = libelle;
        v.periodicite = PERIODICITE_MOIS;
        v.dateProchaineEcheance = prochaine;
        v.libelleCompteDebit = QStringLiteral("Compte courant");
        v.libelleCompteCredit = QStringLiteral("Livret");
        v.codeDevise = QStringLiteral("EUR");
        v.modePaiement = QStringLiteral("Virement");
        v.montant = montant;
        return echeances().EnregistreVirementPlanifie(v).valeur;
    }

    // Closes the preparation and opens the file in a main window, on the schedule page.
    TfMain4& ouvre() {
        if (m_preparation.estOuvert())
            m_preparation.FermeFichier();
        m_fenetre = std::make_unique<TfMain4>(&m_horloge);
        m_fenetre->show();
        if (!m_fenetre->OuvreFichier(m_chemin))
            throw std::runtime_error("dossier non ouvert");
        m_fenetre->findChild<QAction*>(QStringLiteral("aPageEcheancier"))->trigger();
        QCoreApplication::processEvents();
        return *m_fenetre;
    }
    TfMain4& fenetre() { return *m_fenetre; }
    TfrmEcheancier& page() { return *m_fenetre->findChild<TfrmEcheancier*>(); }
    QAction* action(const char* nom) { return page().findChild<QAction*>(QLatin1String(nom)); }
    QTableView* grille() { return enfant<QTableView>(page(), "cxGrilleEcheancier"); }
    // What the page's grid gives for that schedule in a column, under a role.
    QVariant donnee(int code, int colonne, int role) {
        return donneeCellule(*grille(), page().findChild<TModeleEcheancier*>()->ligneCode(code), colonne,
                             role);
    }
    // The text the page's grid shows for that schedule in a column.
    QString cellule(int code, int colonne) { return donnee(code, colonne, Qt::DisplayRole).toString(); }

private:
    QTemporaryDir m_dir;
    HorlogeFixe m_horloge;
    QString m_chemin;
    TdmDossier m_preparation;
    std::unique_ptr<TfMain4> m_fenetre;
};
