/*
 * Makes up bank statement files for the demonstration dossier from one QRandomGenerator seeded
 * with `graine`, so every amount, date and payee comes from a single sequence of draws and the
 * output depends on the order of the calls to bounded. ReleveOFXDemo reads up to half its lines
 * from the account's uncleared ordinary operations, adds random ones, sorts them by date and
 * writes an SGML OFX bank statement followed by a short card statement. ReleveQIFDemo needs no
 * dossier: it draws every record, some of them split, and joins them with CRLF. The helpers in the
 * anonymous namespace format amounts, dates and OFX transaction blocks.
 */
#include "demo/RelevesDemo.h"

#include "accounts/LibOperations.h"
#include "app/Dates.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"
#include "store/Database.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace {

// Payees are drawn by index over std::size(kTiers), so a name added here widens the draw at once;
// the QIF categories below are drawn the same way.
const char* const kTiers[] = {"Supermarché Gallia",    "Boulangerie du Port", "Station Rivoli",
                              "Pharmacie Centrale",    "Librairie Martin",    "Café des Arts",
                              "Électricité Régionale", "Mutuelle Horizon",    "Cinéma Lumière",
                              "Garage Dupuis"};
const char* const kCategories[] = {"Alimentation:Courses", "Alimentation:Restaurant", "Transport:Carburant",
                                   "Santé:Pharmacie",      "Loisirs:Livres",          "Logement:Électricité"};

// Dot decimal separator, always two places: -12.5 gives "-12.50".
QString montantOFX(double montant) {
    return QString::number(montant, 'f', 2);
}

// Same digits as the OFX form with the dot turned into a comma: 12.5 gives "12,50"; a negative
// sign, if any, stays in front.
QString montantQIF(double montant) {
    return QString::number(montant, 'f', 2).replace(u'.', u',');
}

// The yyyyMMdd date followed by a fixed time and zone suffix, the same for every transaction and
// for the server date.
QString dateOFX(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("120000[+1:CET]");
}

// Appends one STMTTRN block to `ofx`; the type comes from the sign alone, so a zero amount is
// written as CREDIT. The id must be unique within the file.
void transaction(QString& ofx, const QString& id, const QDate& date, double montant, const QString& tiers,
                 const QString& libelle) {
    ofx += QStringLiteral("<STMTTRN>\n<TRNTYPE>%1\n<DTPOSTED>%2\n<TRNAMT>%3\n<FITID>%4\n<NAME>%5\n<MEMO>%6\n"
                          "</STMTTRN>\n")
               .arg(montant < 0 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT"), dateOFX(date),
                    montantOFX(montant), id, libelle, tiers);
}

} // namespace

QByteArray ReleveOFXDemo(TdmDossier& dossier, int codeCompte, int nombre, quint64 graine) {
    // Seeded locally, so two calls with the same seed, dossier state and day draw the same values.
    QRandomGenerator aleas(graine);
    const QDate aujourdhui = dossier.horloge().aujourdhui();
    struct Ligne {
        QDate date;
        double montant;
        QString tiers;
    };
    QList<Ligne> lignes;
    {
        // The most recent uncleared ordinary operations of the account, newest first, with
        // CodeOperation breaking ties between operations of the same day.
        Statement st = dossier.db().prepare(
            "SELECT DateOperation, SensOperation, MontantDeviseOperation, LibelleTiers FROM Operations "
            "WHERE CodeCompte = :CodeCompte AND EtatOperation = :NonPointee AND TypeOperation = :Ordinaire "
            "ORDER BY DateOperation DESC, CodeOperation DESC LIMIT :Nombre");
        // Half of `nombre`, rounded up: 5 asks for 3 operations and 4 for 2. When the account has
        // fewer, the loop below draws the rest.
        st.bind(":CodeCompte", codeCompte)
            .bind(":Nombre", (nombre + 1) / 2)
            .bind(":NonPointee", ETAT_NON_POINTEE)
            .bind(":Ordinaire", TYPE_ORDINAIRE);
        // Each date is moved by bounded(5) - 2, from -2 to +2 days, and debits are made negative,
        // so these lines stay close to operations the import can match.
        while (st.next())
            lignes.append({st.getDate(0).addDays(int(aleas.bounded(5)) - 2),
                           st.getInt(1) == SENS_DEBIT ? -st.getDouble(2) : st.getDouble(2), st.getText(3)});
    }
    // Random lines fill up to `nombre`: one in eight is a credit, dated up to 59 days before
    // today, for 5.00 to 204.99 (500 + bounded(20000) hundredths).
    while (lignes.size() < nombre) {
        const bool credit = aleas.bounded(8) == 0;
        lignes.append({aujourdhui.addDays(-int(aleas.bounded(60))),
                       (credit ? 1.0 : -1.0) * double(500 + aleas.bounded(20000)) / 100.0,
                       QString::fromUtf8(kTiers[aleas.bounded(quint32(std::size(kTiers)))])});
    }
    // stable_sort keeps, among lines of the same day, the order they were appended: the dossier's
    // rows first, then the random ones.
    std::stable_sort(lignes.begin(), lignes.end(),
                     [](const Ligne& a, const Ligne& b) { return a.date < b.date; });

    QString ofx =
        QStringLiteral(
            "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
            "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>"
            "\n"
            "<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<DTSERVER>%1\n<LANGUAGE>FRA\n</SONRS>\n</SIGNONMSGSRSV1>\n"
            "<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n"
            "<CURDEF>EUR\n<BANKACCTFROM>\n<BANKID>30004\n<BRANCHID>01234\n<ACCTID>00012345678\n"
            "<ACCTTYPE>CHECKING\n</BANKACCTFROM>\n<BANKTRANLIST>\n")
            .arg(dateOFX(aujourdhui));
    // The ledger balance is simply the sum of the listed bank amounts, starting from zero.
    double solde = 0.0;
    for (int i = 0; i < lignes.size(); ++i) {
        const Ligne& l = lignes.at(i);
        solde += l.montant;
        // FITIDs are zero padded to six digits: the first line gets "B000001". The card lines use
        // a "C" prefix, so the two lists never share an id.
        transaction(ofx, QStringLiteral("B%1").arg(i + 1, 6, 10, QLatin1Char('0')), l.date, l.montant,
                    l.tiers,
                    l.montant < 0 ? QStringLiteral("PRLV %1").arg(l.tiers.toUpper())
                                  : QStringLiteral("VIR %1").arg(l.tiers.toUpper()));
    }
    ofx +=
        QStringLiteral("</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>%1\n<DTASOF>%2\n</LEDGERBAL>\n</STMTRS>\n"
                       "</STMTTRNRS>\n</BANKMSGSRSV1>\n<CREDITCARDMSGSRSV1>\n<CCSTMTTRNRS>\n<TRNUID>2\n"
                       "<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<CCSTMTRS>\n<CURDEF>EUR\n<CCACCTFROM>\n"
                       "<ACCTID>4970123412341234\n</CCACCTFROM>\n<BANKTRANLIST>\n")
            .arg(montantOFX(solde), dateOFX(aujourdhui));
    // Six card payments of 3.00 to 92.99, each up to 29 days back; the payee is drawn before the
    // date and the amount.
    for (int i = 0; i < 6; ++i) {
        const QString tiers = QString::fromUtf8(kTiers[aleas.bounded(quint32(std::size(kTiers)))]);
        transaction(ofx, QStringLiteral("C%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                    aujourdhui.addDays(-int(aleas.bounded(30))), -double(300 + aleas.bounded(9000)) / 100.0,
                    tiers, QStringLiteral("CB %1").arg(tiers.toUpper()));
    }
    ofx += QStringLiteral("</BANKTRANLIST>\n</CCSTMTRS>\n</CCSTMTTRNRS>\n</CREDITCARDMSGSRSV1>\n</OFX>\n");
    return ofx.toUtf8();
}

QByteArray ReleveQIFDemo(const QDate& fin, int nombre, quint64 graine) {
    QRandomGenerator aleas(graine);
    // The account type header comes first; every record below ends with "^".
    QStringList lignes{QStringLiteral("!Type:Bank")};
    const char* const paiements[] = {"CB", "Chèque", "Prélèvement", "Virement"};
    for (int i = 0; i < nombre; ++i) {
        const QDate date = fin.addDays(-int(aleas.bounded(90)));
        const bool credit = aleas.bounded(6) == 0;
        const QString tiers = QString::fromUtf8(kTiers[aleas.bounded(quint32(std::size(kTiers)))]);
        lignes << QStringLiteral("D") + date.toString(FORMAT_DATE);
        // A debit whose index is a multiple of four becomes a split: the total is the sum of two
        // draws (10.00 to 59.99 and 5.00 to 34.99), and each part is written as a category line
        // followed by its negative amount.
        if (!credit && i % 4 == 0) {
            const double premier = double(1000 + aleas.bounded(5000)) / 100.0;
            const double second = double(500 + aleas.bounded(3000)) / 100.0;
            lignes << QStringLiteral("T-") + montantQIF(premier + second);
            lignes << QStringLiteral("N") + QString::fromUtf8(paiements[0]) << QStringLiteral("P") + tiers;
            lignes << QStringLiteral("SAlimentation:Courses") << QStringLiteral("$-") + montantQIF(premier)
                   << QStringLiteral("EProduits frais");
            lignes << QStringLiteral("SMaison:Entretien") << QStringLiteral("$-") + montantQIF(second);
        } else {
            // Draws are made in the same order for every record (date, credit, payee, then
            // amount), so the sequence stays the same whatever branch a record takes.
            const double montant = double(500 + aleas.bounded(20000)) / 100.0;
            lignes << QStringLiteral("T") + (credit ? QString() : QStringLiteral("-")) + montantQIF(montant);
            lignes << QStringLiteral("N") +
                          QString::fromUtf8(paiements[aleas.bounded(quint32(std::size(paiements)))]);
            // Credits always use the same payee and a salary category, whatever payee was drawn
            // above.
            lignes << QStringLiteral("P") + (credit ? QStringLiteral("Employeur Atlas") : tiers);
            lignes << QStringLiteral("L") +
                          (credit ? QStringLiteral("Salaire")
                                  : QString::fromUtf8(
                                        kCategories[aleas.bounded(quint32(std::size(kCategories)))]));
        }
        // The memo numbers records from 1.
        lignes << QStringLiteral("MRelevé de démonstration n°%1").arg(i + 1) << QStringLiteral("^");
    }
    // CRLF between the lines and after the last one.
    return (lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}
