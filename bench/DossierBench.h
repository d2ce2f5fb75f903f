#pragma once

// The benchmark dossier of the import: an account of many operations over ten years and a
// statement of which half the rows are operations already booked. Shared by the engine's
// benchmarks and the wizard's, so both measure the same data.
#include "accounts/LibComptes.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <vector>

namespace bench {

inline const QDate kDebut(2015, 1, 1);
inline constexpr int kJours = 3650;

// A dossier whose account 1 holds `operations` operations over ten years, with amounts drawn from a
// few thousand values so that many operations share an amount, as card payments do.
struct DossierBench {
    QTemporaryDir dir;
    HorlogeFixe horloge{QDateTime(QDate(2025, 1, 15), QTime(9, 0))};
    TdmDossier dossier{horloge};
    int compte = 0;
    std::vector<LigneImport> releve;

    DossierBench(int operations, int lignes) {
        const QString chemin = dir.filePath(QStringLiteral("bench.tvd"));
        if (!TdmDossier::CreeFichier(chemin, horloge))
            std::abort(); // nothing to measure without the dossier
        dossier.OuvreFichier(chemin);
        Compte c;
        c.libelleCompte = QStringLiteral("Compte courant");
        c.codeDevise = QStringLiteral("EUR");
        if (!dossier.dmComptes().EnregistreCompte(c))
            std::abort();
        compte = c.codeCompte;

        QRandomGenerator aleas(42);
        struct Ecrite {
            QDate date;
            int sens;
            double montant;
        };
        std::vector<Ecrite> ecrites;
        ecrites.reserve(std::size_t(operations));
        Database& db = dossier.db();
        Transaction transaction(db);
        Statement insere = db.prepare(
            "INSERT INTO Operations (TypeOperation, CodeCompte, DateOperation, DateDebit, CodeTiers, "
            "LibelleTiers, ModePaiement, NumeroCheque, CodeDevise, SensOperation, MontantDeviseOperation, "
            "MontantDeviseCompte, MontantDeviseDossier, EtatOperation, Commentaires, "
            "NombreLignesVentilation, CodeVentilation) VALUES (0, :Compte, :Date, :Date, -1, :Tiers, "
            "'Carte bancaire', '', 'EUR', :Sens, :Montant, :Montant, :Montant, 0, '', 0, 0)");
        for (int i = 0; i < operations; ++i) {
            const Ecrite e{kDebut.addDays(aleas.bounded(kJours)), 1 + int(aleas.bounded(10) == 0),
                           double(100 + aleas.bounded(5000)) / 100.0};
            insere.bind(":Compte", compte)
                .bind(":Date", e.date)
                .bind(":Tiers", QStringLiteral("Tiers %1").arg(i % 500))
                .bind(":Sens", e.sens)
                .bind(":Montant", e.montant)
                .exec();
            ecrites.push_back(e);
        }
        transaction.commit();

        // Half the rows are operations already booked, a day or two off; the other half are new.
        for (int i = 0; i < lignes; ++i) {
            LigneImport l;
            l.numeroLigne = i + 1;
            if (i % 2 == 0) {
                const Ecrite& e = ecrites[aleas.bounded(quint32(ecrites.size()))];
                l.date = QDateTime(e.date.addDays(aleas.bounded(5) - 2), QTime(0, 0));
                l.sens = e.sens;
                l.montant = e.montant;
            } else {
                l.date = QDateTime(kDebut.addDays(aleas.bounded(kJours)), QTime(0, 0));
                l.sens = 1;
                l.montant = double(6000 + aleas.bounded(5000)) / 100.0;
            }
            l.codeDevise = QStringLiteral("EUR");
            releve.push_back(l);
        }
    }
};

inline DossierBench& dossierBench(int operations, int lignes) {
    static std::unique_ptr<DossierBench> dossier;
    static std::pair<int, int> taille;
    if (!dossier || taille != std::pair(operations, lignes)) {
        dossier.reset();
        dossier = std::make_unique<DossierBench>(operations, lignes);
        taille = {operations, lignes};
    }
    return *dossier;
}

// The statement rows as an OFX file of one statement, the file a bank would send.
inline QString ecritReleveOFX(DossierBench& d) {
    const QString chemin = d.dir.filePath(QStringLiteral("releve.ofx"));
    if (QFile::exists(chemin))
        return chemin;
    QByteArray ofx =
        "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<CURDEF>EUR\n"
        "<BANKACCTFROM>\n<BANKID>30004\n</BANKACCTFROM>\n<BANKTRANLIST>\n";
    for (const LigneImport& l : d.releve)
        ofx +=
            QStringLiteral("<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>%1\n<TRNAMT>%2\n<FITID>%3\n<NAME>Libellé\n"
                           "<MEMO>Tiers %3\n</STMTTRN>\n")
                .arg(l.date.date().toString(QStringLiteral("yyyyMMdd")),
                     QString::number(l.sens == LigneImport::SensDebit ? -l.montant : l.montant, 'f', 2),
                     QString::number(l.numeroLigne))
                .toUtf8();
    ofx += "</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(ofx);
    return chemin;
}

} // namespace bench
