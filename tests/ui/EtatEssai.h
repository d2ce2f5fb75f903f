/*
 * Builds one fixed report description and its rows for the paginated report engine's tests, and
 * reads back what each built page draws. LignesEssai makes the rows. DescriptionEssai turns them
 * into bands whose callbacks capture that row list by reference. TextesPages walks every page of a
 * TEtatPagine and turns each cell into text through TexteCellule, using the context of its line.
 */
#pragma once

#include "edition/DescriptionEtat.h"
#include "edition/EtatPagine.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A small report for the engine's tests: three groups of forty rows, each row with 0 to 2 detail
// lines, a few rows holding hostile texts, and the statement's bands.
struct LigneEssai {
    QString groupe;
    QDate date;
    QString tiers;
    double montant = 0;
    // How many detail lines the detail band gives this row; LignesEssai sets i % 3, so rows cycle
    // through 0, 1 and 2.
    int details = 0;
};

// TiersEssai(2, 7) gives "Tiers 2-7", so a test can rebuild a row's payee from its group and
// index.
inline QString TiersEssai(int groupe, int i) {
    return QStringLiteral("Tiers %1-%2").arg(groupe).arg(i);
}

inline QList<LigneEssai> LignesEssai(int groupes = 3, int parGroupe = 40) {
    // Rows come group by group. Row i of group g is dated 5 March 2024 plus (g - 1) * 40 + i days
    // and is worth 10 * (i + 1) + 0.25 * g, so group 2, row 0 is 14 April 2024 for 10.50.
    QList<LigneEssai> lignes;
    for (int g = 1; g <= groupes; ++g)
        for (int i = 0; i < parGroupe; ++i)
            lignes << LigneEssai{QStringLiteral("Groupe %1").arg(g),
                                 QDate(2024, 3, 5).addDays((g - 1) * 40 + i), TiersEssai(g, i),
                                 10.0 * (i + 1) + 0.25 * g, i % 3};
    // The overrides below write rows 0 to 3, so a shorter list is returned as built.
    if (lignes.size() < 4)
        return lignes;
    lignes[0].montant = 1234.5;
    // Rows 1 to 3 of group 1 get payees shaped like a bracketed variable with tags, a script
    // element and a spreadsheet formula.
    lignes[1].tiers = QStringLiteral("[Page] <b>x</b>");
    lignes[2].tiers = QStringLiteral("<script>alert(1)</script>");
    lignes[3].tiers = QStringLiteral("=HYPERLINK(\"x\")");
    return lignes;
}

// The description over those rows (which must outlive it).
inline DescriptionEtat DescriptionEssai(const QList<LigneEssai>& lignes) {
    DescriptionEtat e;
    e.titre = QStringLiteral("Relevé de comptes");
    e.dateEdition = QDate(2024, 6, 30);
    e.variables = {{QStringLiteral("LibelleDossier"), QStringLiteral("essai.tvd")},
                   {QStringLiteral("LibelleCompte"), QStringLiteral("Compte [Page] <i>")}};
    e.colonnes = {{QStringLiteral("Date"), 1.2, Qt::AlignLeft, GenreCellule::Date},
                  {QStringLiteral("Tiers"), 3, Qt::AlignLeft, GenreCellule::Texte},
                  {QStringLiteral("Débit"), 1.5, Qt::AlignRight, GenreCellule::Montant},
                  {QStringLiteral("P"), 0.4, Qt::AlignHCenter, GenreCellule::Lettre}};
    CelluleEtat titre = CelluleModele(QStringLiteral("Relevé de comptes"), 0, 0);
    titre.alignement = Qt::AlignHCenter;
    titre.gras = titre.italique = true;
    CelluleEtat compte = CelluleModele(QStringLiteral("[LibelleCompte]"), 0, 0);
    compte.alignement = Qt::AlignHCenter;
    e.titreEtat = {LigneEtat{{titre}, 7, 12}, LigneEtat{{compte}}};
    CelluleEtat edition = CelluleModele(QStringLiteral("Edition du [Date]"), 2, 2);
    edition.alignement = Qt::AlignRight;
    e.entetePage = {LigneEtat{{CelluleModele(QStringLiteral("[LibelleDossier]"), 0, 2), edition}}};
    e.nombreLignes = int(lignes.size());
    e.nomMaitre = QStringLiteral("MaitreOperations");
    // One master line per row, with its four values in column order; the last cell is always the
    // letter P.
    e.maitre = [&lignes](int i) {
        const LigneEssai& l = lignes[i];
        return QList<LigneEtat>{LigneColonnes({l.date, l.tiers, l.montant, QStringLiteral("P")})};
    };
    e.detail.nom = QStringLiteral("DetailVentilation");
    e.detail.nombre = [&lignes](int i) { return lignes[i].details; };
    // Detail d of row i has no date, the text "Catégorie i.d" and half the row's amount. Row 4 of
    // group 1, worth 50.25, has one detail: "Catégorie 4.0" with 25.125.
    e.detail.ligne = [&lignes](int i, int d) {
        return LigneColonnes(
            {QVariant(), QStringLiteral("Catégorie %1.%2").arg(i).arg(d), lignes[i].montant / 2});
    };
    GroupeEtat groupe;
    groupe.cle = [&lignes](int i) { return lignes[i].groupe; };
    groupe.entete = [&lignes](int i) {
        CelluleEtat c = Cellule(lignes[i].groupe, 0, 0);
        c.gras = true;
        return QList<LigneEtat>{LigneEtat{{c}}};
    };
    // Receives the first and last row of a group, both included. With the defaults, group 2 sums
    // to 10 * (1 + ... + 40) + 40 * 0.5 = 8220.
    groupe.pied = [&lignes](int premiere, int derniere) {
        double somme = 0;
        for (int i = premiere; i <= derniere; ++i)
            somme += lignes[i].montant;
        return QList<LigneEtat>{
            LigneEtat{{CelluleModele(QStringLiteral("[COUNT(MaitreOperations)] opérations"), 0, 2),
                       Cellule(somme, 2)}}};
    };
    e.groupes = {groupe};
    e.resume = [](int) {
        return QList<LigneEtat>{LigneEtat{
            {CelluleModele(QStringLiteral("[COUNT(MaitreOperations)] opérations au total"), 0, 0)}}};
    };
    e.piedPage = PiedPageStandard();
    return e;
}

// The texts of every cell of each page, in drawing order.
inline QList<QStringList> TextesPages(const TEtatPagine& etat) {
    QList<QStringList> pages;
    for (int p = 0; p < etat.nombrePages(); ++p) {
        QStringList textes;
        // Only texts are collected; the rectangle of each line is ignored.
        etat.parcourtPage(p, [&](const LigneEtat& ligne, const QRectF&, const ContexteVariables& contexte) {
            for (const CelluleEtat& c : ligne.cellules)
                textes << TexteCellule(c, etat.description(), contexte);
        });
        pages << textes;
    }
    return pages;
}
