#pragma once

#include "base/CacheBlocs.h"
#include "base/ModeleGrille.h"
#include "exchange/TablesImport.h"

#include <QColor>
#include <QTableView>

// The grid of the import wizard's last step over the staging table Import, in date order. Only the
// row keys are held; rows are read by key as the view shows them, so a statement of 100,000 rows
// opens at once. Ticking "I" writes that row alone.
class TModeleImport final : public TModeleGrille {
    Q_OBJECT
public:
    enum Colonne {
        ColImporter,
        ColDate,
        ColPaiement,
        ColTiers,
        ColDebit,
        ColCredit,
        ColDevise,
        ColCommentaires,
        ColSeparation,
        ColRapprocher,
        ColDateOperation,
        ColPaiementOperation,
        ColTiersOperation,
        ColDebitOperation,
        ColCreditOperation,
        ColCommentairesOperation,
        NombreColonnes
    };

    explicit TModeleImport(TablesImport& tables, QObject* parent = nullptr);

    // The background of the matched operation's columns on a matched row, and of the legend.
    static QColor CouleurRapprochement();

    // Reads the row keys again (after a read or a matching pass); the tables may be gone.
    void Recharge();
    // "Tout sélectionner", "Tout désélectionner", "Inverser la sélection".
    void Selectionne(TablesImport::Selection selection);
    // The staged row shown at a grid row.
    std::optional<LigneImport> ligne(int row) const;
    // Rows and staged row numbers (NumeroLigne).
    int codeLigne(int row) const override { return m_lignes.code(row); }
    int ligneCode(int numeroLigne) const override { return m_lignes.rang(numeroLigne); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    QVariant donnee(const QModelIndex& index, int role) const override;
    QVariant valeur(const QModelIndex& index) const override;

private:
    TablesImport& m_tables;
    TCacheBlocs<LigneImport> m_lignes;
};

// The grid itself: the mouse wheel moves the current row instead of scrolling the view.
class TGrilleImport final : public QTableView {
    Q_OBJECT
public:
    explicit TGrilleImport(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
