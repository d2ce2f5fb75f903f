/*
 * Dialog that prints bank identity sheets for one chosen account. prepareEtat looks up the account
 * and loads its bank logo. It builds the whole page in the title band: two notes, a cut line, then
 * two copies of the sheet, each followed by a cut line. The master band is empty and has zero
 * lines, so only the title band is printed. The helpers lay rows out on a four-column grid.
 */
#include "reports/EtatRIB.h"

#include "accounts/LibComptes.h"
#include "base/Formulaire.h"
#include "base/Logos.h"
#include "dossier/Dossier.h"
#include "reports/ChoixCompte.h"
#include "reports/OperationsEtat.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

CelluleEtat texte(const QString& valeur, int colonne, int etendue = 1, bool gras = false) {
    CelluleEtat c = Cellule(valeur, colonne, etendue);
    c.gras = gras;
    return c;
}

// A caption in the first column and its value over the three others.
LigneEtat rubrique(const QString& libelle, const QString& valeur) {
    return LigneEtat{{texte(libelle, 0, 1, true), texte(valeur, 1, 3)}};
}

LigneEtat decoupe() {
    // A scissors sign at the start of the line marks where to cut.
    LigneEtat ligne{{texte(QStringLiteral("\u2702"), 0)}, 6, 12};
    ligne.filetDessous = true;
    // The dotted rule under the scissors is the cut line itself.
    ligne.filetPointille = true;
    return ligne;
}

// One copy of the sheet.
QList<LigneEtat> releve(const Compte& c, const QImage& logo) {
    // The logo takes column 0, and the title is centred across the other three.
    CelluleEtat image = Cellule(logo, 0);
    image.genre = GenreCellule::Image;
    CelluleEtat titre = texte(QStringLiteral("Relevé d'identité bancaire"), 1, 3, true);
    titre.alignement = Qt::AlignHCenter;
    QList<LigneEtat> lignes{LigneEtat{{image, titre}, 16, 13}, LigneEtat{{}, 2},
                            rubrique(QStringLiteral("Titulaire du compte:"), c.intituleCompte),
                            rubrique(QStringLiteral("Domiciliation:"), c.adresseDomiciliation1)};
    // Each line goes under the value column even when it is empty. The postcode and town are
    // joined by a space and then trimmed, so a missing one leaves no stray space.
    for (const QString& l :
         {c.adresseDomiciliation2, c.adresseDomiciliation3,
          QStringList{c.codePostalDomiciliation, c.villeDomiciliation}.join(u' ').trimmed(), c.libelleBanque})
        lignes << LigneEtat{{texte(l, 1, 3)}};
    lignes << LigneEtat{{}, 2} << LigneEtat{{texte(QStringLiteral("Références bancaires:"), 0, 0, true)}};
    LigneEtat titres;
    LigneEtat valeurs;
    const QStringList entetes{QStringLiteral("Code établissement"), QStringLiteral("Code guichet"),
                              QStringLiteral("Numéro de compte"), QStringLiteral("Clé RIB")};
    const QStringList codes{c.codeBanque, c.codeGuichet, c.numeroCompte, c.cleRIB};
    // The four bank codes form a framed grid, each heading above its value in the same column.
    for (int i = 0; i < 4; ++i) {
        CelluleEtat t = texte(entetes[i], i, 1, true);
        CelluleEtat v = texte(codes[i], i);
        t.cadre = v.cadre = true;
        t.alignement = v.alignement = Qt::AlignHCenter;
        titres.cellules << t;
        valeurs.cellules << v;
    }
    // The value row is made taller than the heading row.
    valeurs.hauteurMm = 7;
    lignes << titres << valeurs << LigneEtat{{}, 2} << rubrique(QStringLiteral("IBAN:"), c.codeIBAN)
           << rubrique(QStringLiteral("SWIFT:"), c.codeSWIFT);
    return lignes;
}

} // namespace

TfEtatRIB::TfEtatRIB(TdmDossier& dossier, int codeCompte, QWidget* parent)
    : TfDialogueEtat(dossier, QStringLiteral("Imprimer des relevés d'identité bancaire "), parent),
      m_compte(new TChoixCompte(dossier.dmComptes(), codeCompte)) {
    setObjectName(QStringLiteral("fEtatRIB"));
    ajouteNote(QStringLiteral("Sélectionner le compte pour lequel vous souhaiter imprimer un RIB :"));
    auto* ligne = new QFormLayout;
    ligne->addRow(LibelleChamp(QStringLiteral("&Compte:"), m_compte), m_compte);
    corps()->addLayout(ligne);
    termine();
}

std::optional<DescriptionEtat> TfEtatRIB::prepareEtat() {
    const int code = m_compte->codeCompte();
    const std::optional<Compte> compte =
        code < 0 ? std::nullopt : dossier().dmComptes().RechercheCompte(code);
    if (!compte) {
        refuse(MessageCompteEtatAbsent(), m_compte);
        return std::nullopt;
    }
    // Without its file the sheet is printed without a logo rather than not at all.
    const QImage logo = ChargeLogo(compte->logoBanque, QSize(240, 160)).toImage();

    DescriptionEtat etat = nouvelEtat(QStringLiteral("Relevé d'identité bancaire"));
    etat.entetePage = EntetePageStandard();
    etat.piedPage = PiedPageStandard();
    // Four untitled columns only give the grid that the cells are placed on.
    etat.colonnes = {{QString()}, {QString()}, {QString()}, {QString()}};
    etat.enteteColonnes = false;
    etat.titreDegrade = false;
    CelluleEtat note1 =
        texte(QStringLiteral("Relevés d'identité bancaire à découper selon les pointillés et à "
                             "remettre à tout organisme demandant vos références bancaires"),
              0, 0);
    CelluleEtat note2 =
        texte(QStringLiteral("Avant de transmettre ces relevés d'identité bancaire à des tiers, "
                             "vérifiez que tous les renseignements indiqués sont corrects"),
              0, 0);
    note1.italique = note2.italique = true;
    etat.titreEtat = {LigneEtat{{note1}, 0, 7.5}, LigneEtat{{note2}, 0, 7.5}, LigneEtat{{}, 4}, decoupe()};
    // Each copy is framed by spacers and ends with a cut line, so both copies can be cut apart.
    for (int copie = 0; copie < 2; ++copie)
        etat.titreEtat << LigneEtat{{}, 4} << releve(*compte, logo) << LigneEtat{{}, 4} << decoupe();
    // There are no master lines; everything is in the title band.
    etat.nombreLignes = 0;
    etat.maitre = [](int) { return QList<LigneEtat>{}; };
    return etat;
}
