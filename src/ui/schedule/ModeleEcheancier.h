#pragma once

#include "base/CacheBlocs.h"
#include "base/ModeleGrille.h"
#include "schedule/LibEcheances.h"

#include <QDate>
#include <QHash>

class TdmDossier;

// The schedule list of the schedule page. Lazy: it holds the ordered keys of every schedule
// (one read of the next-date index) and fetches the rows by key, a block at a time, as the
// view asks for them; nothing is editable.
class TModeleEcheancier final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne {
        ColEnveloppe,
        ColDate,
        ColPeriodicite,
        ColEcheanceSuivante,
        ColLibelle,
        ColPaiement,
        ColTiers,
        ColCategories,
        ColVirement,
        ColMontant,
        ColContrevaleur,
        ColDevise,
        ColCompte,
        ColCommentaires,
        NombreColonnes
    };

    explicit TModeleEcheancier(TdmDossier& dossier, QObject* parent = nullptr);

    // The field names of the columns, in column order, for the stored layout "ECHEANCIER".
    static QStringList Champs();

    // Re-reads the keys and forgets every row read; the due limit, the counter-value currency
    // and its rates are taken anew.
    void Recharge();

    // The schedule of a row, read when needed; nothing outside the list or when it is gone.
    const LigneEcheancier* ligne(int row) const { return m_lignes.ligne(row); }
    int codeLigne(int row) const override { return m_lignes.code(row); }
    int ligneCode(int codeEcheance) const override { return m_lignes.rang(codeEcheance); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    QString texte(const LigneEcheancier& ligne, int colonne) const;
    double montantSigne(const Echeance& echeance) const;
    double tauxContrevaleur(const QString& codeDevise) const;

    TdmDossier& m_dossier;
    TCacheBlocs<LigneEcheancier> m_lignes;
    mutable QHash<QString, double> m_taux;
    QString m_deviseContrevaleur;
    QString m_formatContrevaleur;
};
