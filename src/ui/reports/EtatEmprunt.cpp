/*
 * Loan print dialog with an editable list of every loan. prepareEtat resolves the typed label to a
 * loan and keeps the loan and its amortization table in members. It then describes a report with a
 * header block of loan details, one master line per instalment, and a summary of totals and cost.
 */
#include "reports/EtatEmprunt.h"

#include "app/Global.h"
#include "base/Formulaire.h"
#include "dossier/Dossier.h"
#include "lists/LibDevises.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The eight column indexes, in the order of etat.colonnes; spans are computed as differences
// between them.
enum Colonne { Numero, Date, CapitalDu, Amorti, Interets, Assurance, Echeance, CapitalApres };

// A text that prints as written (a stored label may hold brackets).
CelluleEtat texte(const QString& valeur, int colonne, int etendue, bool gras = false) {
    CelluleEtat c = Cellule(valeur, colonne, etendue);
    c.genre = GenreCellule::Texte;
    c.alignement = Qt::AlignLeft;
    c.gras = gras;
    return c;
}

// A caption over the first columns and its value after them: an amount or a text.
LigneEtat rubrique(const QString& libelle, const QVariant& valeur) {
    // The value starts at Amorti and spans four columns, Amorti through Echeance (3 to 6).
    CelluleEtat v = Cellule(valeur, Amorti, 4);
    // Only a double prints as an amount. A string, or an invalid variant such as a missing amount
    // borrowed, prints as text.
    v.genre = valeur.typeId() == QMetaType::Double ? GenreCellule::Montant : GenreCellule::Texte;
    v.alignement = Qt::AlignLeft;
    // The caption spans Amorti - Numero = 3 columns (Numero, Date, CapitalDu), in bold.
    return LigneEtat{{texte(libelle, Numero, Amorti - Numero, true), v}};
}

} // namespace

TfEtatEmprunt::TfEtatEmprunt(TdmDossier& dossier, int codeEmprunt, QWidget* parent)
    : TfDialogueEtat(dossier, QStringLiteral("Imprimer un emprunt"), parent), m_emprunts(new QComboBox) {
    setObjectName(QStringLiteral("fEtatEmprunt"));
    setMinimumWidth(440); // the note on one line
    ajouteNote(QStringLiteral("Sélectionner l'emprunt à imprimer dans la liste ci dessous."));
    m_emprunts->setObjectName(QStringLiteral("cbEmprunt"));
    m_emprunts->setEditable(true);
    // NoInsert keeps typed text from adding items; the text is only matched against the labels
    // when OK is pressed.
    m_emprunts->setInsertPolicy(QComboBox::NoInsert);
    m_emprunts->setMinimumWidth(260);
    for (const Emprunt& e : dossier.dmEmprunts().ListeEmprunts())
        m_emprunts->addItem(e.libelleEmprunt, e.codeEmprunt);
    m_emprunts->setCurrentIndex(m_emprunts->findData(codeEmprunt));
    // An unknown or -1 code leaves no row selected, and the edit text is cleared so the box starts
    // empty.
    if (m_emprunts->currentIndex() < 0)
        m_emprunts->setEditText(QString());
    auto* ligne = new QFormLayout;
    ligne->addRow(LibelleChamp(QStringLiteral("&Emprunt:"), m_emprunts), m_emprunts);
    corps()->addLayout(ligne);
    termine();
}

std::optional<DescriptionEtat> TfEtatEmprunt::prepareEtat() {
    TdmEmprunts& emprunts = dossier().dmEmprunts();
    const QString libelle = m_emprunts->currentText().trimmed();
    // Blank text goes straight to -1 without a lookup; otherwise the loan is found by its label.
    const int code = libelle.isEmpty() ? -1 : emprunts.CodeEmpruntParLibelle(libelle);
    // The lookup by code is skipped for a negative code, so no label match means no loan.
    const std::optional<Emprunt> emprunt = code < 0 ? std::nullopt : emprunts.RechercheEmprunt(code);
    if (!emprunt) {
        refuse(MessageEmpruntEtatAbsent(), m_emprunts);
        return std::nullopt;
    }
    m_emprunt = *emprunt;
    // Both are kept in members: the master lambda reads m_tableau.lignes by reference, and the
    // title reads m_emprunt.
    m_tableau = emprunts.DonneAmortissements(code);

    DescriptionEtat etat = nouvelEtat(QStringLiteral("Tableau d'amortissement d'emprunt"));
    etat.variables.insert(QStringLiteral("LibelleDeviseEmprunt"),
                          dossier().dmDevises().LibelleDeviseParCode(m_emprunt.codeDevise));
    etat.entetePage = EntetePageStandard();
    etat.piedPage = PiedPageStandard();
    // Widths for the headings whole at this size.
    etat.taillePolice = 7.5;
    etat.colonnes = {{QStringLiteral("N° Ech."), 1.3, Qt::AlignRight, GenreCellule::Entier},
                     {QStringLiteral("Date"), 1.8, Qt::AlignLeft, GenreCellule::Date},
                     {QStringLiteral("Capital dû"), 2.0, Qt::AlignRight, GenreCellule::Montant},
                     {QStringLiteral("Capital amorti"), 2.3, Qt::AlignRight, GenreCellule::Montant},
                     {QStringLiteral("Intérêts"), 1.8, Qt::AlignRight, GenreCellule::Montant},
                     {QStringLiteral("Assurance"), 1.9, Qt::AlignRight, GenreCellule::Montant},
                     {QStringLiteral("Montant échéance"), 2.9, Qt::AlignRight, GenreCellule::Montant},
                     {QStringLiteral("Capital dû après éch."), 3.3, Qt::AlignRight, GenreCellule::Montant}};

    CelluleEtat libelleEmprunt = Cellule(m_emprunt.libelleEmprunt, 0, 0);
    libelleEmprunt.genre = GenreCellule::Texte;
    libelleEmprunt.alignement = Qt::AlignHCenter;
    libelleEmprunt.gras = libelleEmprunt.italique = true;
    const QList<Amortissement>& lignes = m_tableau.lignes;
    // The amount borrowed is the first instalment's capital due. With no instalments it is an
    // invalid variant, which rubrique prints as text.
    const QVariant montantEmprunte =
        lignes.isEmpty() ? QVariant() : QVariant(lignes.first().montantCapitalDu);
    etat.titreEtat = {
        LigneTitre(QStringLiteral("Tableau d'amortissement d'emprunt"), true, 14),
        LigneEtat{{libelleEmprunt}, 6, 11},
        LigneTitre(QStringLiteral("en [LibelleDeviseEmprunt]"), false),
        LigneEtat{{}, 3},
        rubrique(QStringLiteral("Emprunt:"), m_emprunt.libelleEmprunt),
        rubrique(QStringLiteral("Motif:"), m_emprunt.motifEmprunt),
        rubrique(QStringLiteral("Organisme prêteur:"), m_emprunt.organismePreteur),
        LigneEtat{{}, 3},
        rubrique(QStringLiteral("Montant emprunté:"), montantEmprunte),
        rubrique(QStringLiteral("Taux nominal annuel:"),
                 FormateMontant(m_emprunt.tauxNominalAnnuel, MasqueMontant()) + QStringLiteral(" %")),
        rubrique(QStringLiteral("Durée:"),
                 FormateMontant(m_emprunt.nombreEcheances, MasqueMontant()) + QStringLiteral(" mois"))};

    etat.nomMaitre = QStringLiteral("MaitreAmortissement");
    etat.nombreLignes = int(lignes.size());
    // The lambda captures a reference into m_tableau, which stays valid while the dialog lives and
    // until the next run.
    etat.maitre = [&lignes](int i) {
        const Amortissement& a = lignes[i];
        return QList<LigneEtat>{
            LigneColonnes({a.numeroEcheance, a.dateEcheance, a.montantCapitalDu, a.montantAmortissement,
                           a.montantInterets, a.montantAssurance, a.montantEcheance,
                           ArrondiDecimales(2, a.montantCapitalDu - a.montantAmortissement)})};
    };
    // The summary captures copies of the table and the loan, so unlike the master band it does not
    // read the members.
    etat.resume = [tableau = m_tableau, emprunt = m_emprunt](int) {
        // The count spans two columns, Numero and Date.
        CelluleEtat nombre =
            CelluleModele(QStringLiteral("[COUNT(MaitreAmortissement)] échéances"), Numero, 2);
        // "Total:" sits in the CapitalDu column, aligned right, against the totals that start at
        // Amorti.
        CelluleEtat total = texte(QStringLiteral("Total:"), CapitalDu, 1);
        total.alignement = Qt::AlignRight;
        LigneEtat totaux{{nombre, total, Cellule(tableau.totalAmortissement, Amorti),
                          Cellule(tableau.totalInterets, Interets),
                          Cellule(tableau.totalAssurance, Assurance),
                          Cellule(tableau.totalEcheances, Echeance)}};
        totaux.filetDessus = true;
        // Every cell of the totals line is bold, the count and the caption included.
        for (CelluleEtat& c : totaux.cellules)
            c.gras = true;
        // Each cost line has its caption across the first three columns and its amount under
        // Amorti, bold only when asked.
        const auto cout = [](const QString& libelle, double montant, bool gras = false) {
            CelluleEtat valeur = Cellule(montant, Amorti);
            valeur.gras = gras;
            return LigneEtat{{texte(libelle, Numero, 3, gras), valeur}};
        };
        return QList<LigneEtat>{LigneEtat{{}, 2},
                                totaux,
                                LigneEtat{{}, 3},
                                cout(QStringLiteral("Total intérêts:"), emprunt.montantTotalInterets),
                                cout(QStringLiteral("Total assurance:"), emprunt.montantTotalAssurance),
                                cout(QStringLiteral("Frais de dossier:"), emprunt.montantFrais),
                                cout(QStringLiteral("Coût de l'emprunt:"), CoutEmprunt(emprunt), true)};
    };
    return etat;
}
