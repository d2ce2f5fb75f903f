/*
 * Reads and sets the dossier and equivalent-value currency codes in the Dossier table. Each getter
 * reads the row with the smallest rowid and each setter updates that same row, so any later rows
 * are ignored and an empty table makes the setters change nothing.
 */
#include "store/TableDossier.h"

#include "store/Database.h"

QString TTableDossier::DonneDeviseDossier() {
    return m_db.scalarText(QStringLiteral("SELECT CodeDeviseDossier FROM Dossier ORDER BY rowid LIMIT 1"));
}

void TTableDossier::FixeDeviseDossier(const QString& code) {
    m_db.prepare(
            "UPDATE Dossier SET CodeDeviseDossier = :Code WHERE rowid = (SELECT MIN(rowid) FROM Dossier)")
        .bind(":Code", code)
        .exec();
}

QString TTableDossier::DonneDeviseContrevaleur() {
    return m_db.scalarText(
        QStringLiteral("SELECT CodeDeviseContrevaleur FROM Dossier ORDER BY rowid LIMIT 1"));
}

void TTableDossier::FixeDeviseContrevaleur(const QString& code) {
    m_db.prepare("UPDATE Dossier SET CodeDeviseContrevaleur = :Code WHERE rowid = (SELECT MIN(rowid) FROM "
                 "Dossier)")
        .bind(":Code", code)
        .exec();
}
