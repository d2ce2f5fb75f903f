#pragma once

#include "base/ModeleGrille.h"
#include "tasks/LibTaches.h"

// The tasks as the tasks page and the dashboard list them: state picture, "Date Echéance",
// "Libellé tâche".
class TModeleTaches final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne { Image, DateEcheance, Libelle, NombreColonnes };

    explicit TModeleTaches(QObject* parent = nullptr);

    // The field name of each column, for the stored grid layouts.
    static QStringList Champs();

    // Replaces the rows; pictures are those seen from `aujourdhui` with the reminder N days ahead.
    void charge(const QList<Tache>& taches, const QDate& aujourdhui, int nombreJoursAvantRappel);
    const Tache* tache(int ligne) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    int codeLigne(int ligne) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    QList<Tache> m_taches;
    QList<ImageTache> m_images;
};
