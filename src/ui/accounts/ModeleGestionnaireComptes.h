#pragma once

#include "accounts/LibComptes.h"
#include "base/ModeleGrille.h"

#include <QList>
#include <array>

class TdmDossier;

// One account of the accounts manager with its three balances (current, cleared, future)
// converted to the dossier currency and to the counter-value currency.
struct LigneGestionnaireComptes {
    Compte compte;
    std::array<double, 3> soldesDossier{};
    std::array<double, 3> soldesContrevaleur{};
};

// What the accounts manager shows: every account in label order, the currencies of the
// converted columns and the totals of the "Synthèse" group.
struct VueGestionnaireComptes {
    QList<LigneGestionnaireComptes> lignes;
    QString deviseDossier;
    QString deviseContrevaleur;
    std::array<double, 3> totauxDossier{}; // the dossier-currency columns summed
    qint64 nombreOperations = 0;
};

// Reads the accounts and converts their stored balances at today's rates; no operation is read.
VueGestionnaireComptes ChargeVueGestionnaireComptes(TdmDossier& dossier);

// The accounts grid: read-only, one row per account. The converted balances use the masks of
// their currency with its symbol and are drawn red under the account's alert rule, tested on
// the unconverted balance; the counter-value columns are italic.
class TModeleGestionnaireComptes final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne {
        ColLibelle,
        ColImage,
        ColBanque,
        ColNumero,
        ColSoldeEnCours,
        ColSoldeEnCoursContrevaleur,
        ColSoldePointe,
        ColSoldePointeContrevaleur,
        ColSoldeAVenir,
        ColSoldeAVenirContrevaleur,
        ColNombreOperations,
        NombreColonnes
    };

    using TModeleGrille::TModeleGrille;

    // The field each column shows, by column: the names the grid layout is saved under.
    static QStringList Champs();
    static bool EstContrevaleur(int colonne);

    void remplit(QList<LigneGestionnaireComptes> lignes, const QString& masqueDossier,
                 const QString& masqueContrevaleur);
    const LigneGestionnaireComptes& ligne(int rang) const { return m_lignes.at(rang); }
    // Rows and account codes.
    int codeLigne(int rang) const override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    QList<LigneGestionnaireComptes> m_lignes;
    QString m_masqueDossier;
    QString m_masqueContrevaleur;
};
