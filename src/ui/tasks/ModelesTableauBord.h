#pragma once

#include "base/ModeleGrille.h"
#include "schedule/LibEcheances.h"
#include "tasks/TableauBord.h"

#include <QHash>

// "Mes comptes" of the dashboard: label, the three balances converted into the dossier currency
// (red when the account's own balance of that kind breaks its limits), the operation count.
class TModeleComptesTableauBord final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne { Libelle, SoldeEnCours, SoldePointe, SoldeAVenir, NombreOperations, NombreColonnes };

    explicit TModeleComptesTableauBord(QObject* parent = nullptr);

    static QStringList Champs();
    // `masque` is the dossier currency's display mask.
    void charge(const QList<CompteTableauBord>& comptes, const QString& masque);
    // The footer's texts: the sums of the four numeric columns (empty for the label).
    QStringList totaux() const;
    const QString& masque() const { return m_masque; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    int codeLigne(int ligne) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    QList<CompteTableauBord> m_comptes;
    QString m_masque;
};

// "Mes prochaines échéances": the envelope when the schedule falls due, "Date", "Montant"
// (without sign), the currency symbol and "Libellé".
class TModeleEcheancesTableauBord final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne { Enveloppe, Date, Montant, Symbole, Libelle, NombreColonnes };

    explicit TModeleEcheancesTableauBord(QObject* parent = nullptr);

    static QStringList Champs();
    // `symboles` gives each currency code its symbol; a schedule is due before today + N.
    void charge(const QList<Echeance>& echeances, const QHash<QString, QString>& symboles,
                const QDate& aujourdhui, int nombreJoursAvantRappel);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    int codeLigne(int ligne) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    struct Ligne {
        int code;
        bool due;
        QDate date;
        double montant;
        QString symbole;
        QString libelle;
    };
    QList<Ligne> m_lignes;
};
