#pragma once

#include "schedule/LibEcheances.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>

class TdmDossier;

// The schedule list of the schedule page. Lazy: it holds the ordered keys of every schedule
// (one read of the next-date index) and fetches the rows by key, a block at a time, as the
// view asks for them; nothing is editable.
class TModeleEcheancier final : public QAbstractTableModel {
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
    const LigneEcheancier* ligne(int row) const;
    int codeEcheance(int row) const;
    // The row of a schedule; -1 when the list does not hold it.
    int rangEcheance(int codeEcheance) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void litBloc(int row) const;
    QString texte(const LigneEcheancier& ligne, int colonne) const;
    double montantSigne(const Echeance& echeance) const;
    double tauxContrevaleur(const QString& codeDevise) const;

    TdmDossier& m_dossier;
    QList<int> m_codes;
    mutable QHash<int, LigneEcheancier> m_lignes;
    mutable QHash<QString, double> m_taux;
    QString m_deviseContrevaleur;
    QString m_formatContrevaleur;
};
