#pragma once

#include "base/ModeleGrille.h"
#include "loans/LibEmprunts.h"

#include <QDate>
#include <QIcon>
#include <QStringList>

// The amortisation table of one loan for the loans page's grid, read-only: a tick for the
// instalments dated today or earlier, then number, date and the amounts in the loan currency's
// mask. Alternate rows are tinted by the view.
class TModeleAmortissements final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne {
        Passee,
        Numero,
        Date,
        CapitalDu,
        Amortissement,
        Interets,
        Assurance,
        Echeance,
        CapitalDuApres,
        NombreColonnes
    };

    explicit TModeleAmortissements(QObject* parent = nullptr);

    // The field each column shows, for the stored grid layout.
    static QStringList Champs();

    // Shows the table; `masque` formats its amounts, `aujourdhui` decides the ticks.
    void FixeTableau(const TableauAmortissement& tableau, const QString& masque, const QDate& aujourdhui);
    void Vide();
    const TableauAmortissement& Tableau() const { return m_tableau; }
    // The footer sum of a column as shown; empty for columns without one.
    QString TotalColonne(int colonne) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows and instalment numbers.
    int codeLigne(int ligne) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    QString montant(double valeur) const;

    TableauAmortissement m_tableau;
    QString m_masque;
    QDate m_aujourdhui;
    QIcon m_coche;
};
