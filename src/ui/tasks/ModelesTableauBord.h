#pragma once

#include "schedule/LibEcheances.h"
#include "tasks/TableauBord.h"

#include <QAbstractTableModel>
#include <QHash>

// "Mes comptes" of the dashboard: label, the three balances converted into the dossier currency
// (red when the account's own balance of that kind breaks its limits), the operation count.
// Qt::UserRole on column 0 gives the account's code.
class TModeleComptesTableauBord final : public QAbstractTableModel {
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
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<CompteTableauBord> m_comptes;
    QString m_masque;
};

// "Mes prochaines échéances": the envelope when the schedule falls due, "Date", "Montant"
// (without sign), the currency symbol and "Libellé". Qt::UserRole on column 0 gives the code.
class TModeleEcheancesTableauBord final : public QAbstractTableModel {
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
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Ligne {
        int code;
        bool due;
        QString date;
        QString montant;
        QString symbole;
        QString libelle;
    };
    QList<Ligne> m_lignes;
};
