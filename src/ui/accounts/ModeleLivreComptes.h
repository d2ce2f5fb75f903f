#pragma once

#include "accounts/RequetesLivre.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QVector>

class TdmDossier;

// The operations of the ledger grid, loaded lazily: one query gives the ordered codes of the
// filtered operations, and only the rows the view asks for are read, by key, a block at a time.
class TModeleLivreComptes final : public QAbstractTableModel {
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

    int codeOperation(int ligne) const;
    // The row showing that operation; -1 when the filter leaves it out.
    int ligneOperation(int codeOperation) const;
    // The operation of that row, read when needed; nothing for a row out of range or gone.
    std::optional<LigneLivre> operation(int ligne) const;
    PositionLivre position(int ligne) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const LigneLivre* ligneLue(int ligne) const;
    double tauxContrevaleur(const QString& codeDevise) const;

    TdmDossier& m_dossier;
    FiltreLivre m_filtre;
    QVector<int> m_codes;
    QString m_masqueCompte;
    QString m_masqueContrevaleur;
    QString m_deviseContrevaleur;
    mutable QHash<int, LigneLivre> m_lignes; // by row
    mutable QHash<QString, double> m_taux;   // counter-value rate valid now, by currency
};

// The small pictures of the grid: state of an operation, direction of a transfer half.
QIcon IconeEtatOperation(int etat);
QIcon IconeVirement(bool sortant);
