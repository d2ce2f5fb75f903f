#pragma once

#include "accounts/RequetesLivre.h"
#include "base/CacheBlocs.h"
#include "base/ModeleGrille.h"

#include <QHash>
#include <QIcon>
#include <QStringList>

class TdmDossier;

// The operations of the ledger grid, loaded lazily: one query gives the ordered codes of the
// filtered operations, and only the rows the view asks for are read, by key, a block at a time.
class TModeleLivreComptes final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne {
        ColDate,
        ColPaiement,
        ColCheque,
        ColTiers,
        ColCategories,
        ColVirement,
        ColDateValeur,
        ColDebit,
        ColCredit,
        ColContrevaleur,
        ColEtat,
        ColCommentaires,
        NombreColonnes
    };

    TModeleLivreComptes(TdmDossier& dossier, QObject* parent = nullptr);

    // The field each column shows, in column order: the names of the stored grid layout.
    static QStringList Champs();

    // Runs the filter and reloads every row; the display formats come from the account's and the
    // counter-value currencies.
    void Charge(const FiltreLivre& filtre);
    const FiltreLivre& filtre() const { return m_filtre; }

    // Rows and operation codes; -1 for a row out of range or an operation the filter leaves out.
    int codeLigne(int ligne) const override { return m_lignes.code(ligne); }
    int ligneCode(int codeOperation) const override { return m_lignes.rang(codeOperation); }
    // The operation of that row, read when needed; nothing for a row out of range or gone.
    std::optional<LigneLivre> operation(int ligne) const;
    PositionLivre position(int ligne) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    double contrevaleur(const LigneLivre& ligne) const;
    double tauxContrevaleur(const QString& codeDevise) const;

    TdmDossier& m_dossier;
    FiltreLivre m_filtre;
    QString m_masqueCompte;
    QString m_masqueContrevaleur;
    QString m_deviseContrevaleur;
    TCacheBlocs<LigneLivre> m_lignes;
    mutable QHash<QString, double> m_taux; // counter-value rate valid now, by currency
};

// The small pictures of the grid: state of an operation, direction of a transfer half.
QIcon IconeEtatOperation(int etat);
QIcon IconeVirement(bool sortant);
