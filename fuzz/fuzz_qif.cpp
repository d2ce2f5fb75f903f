// libFuzzer entry for the QIF statement reader: any bytes, under any options, must be read without a
// crash or a hang, by the reader alone as into the staging tables, and leave either the rows it
// counted or no staging tables at all.
#include "exchange/ImportQIF.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

Database& Connexion() {
    static Database db(QStringLiteral(":memory:"), Database::Mode::ReadWriteCreate);
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the options, the rest is the file.
    const std::uint8_t choix = data[0];
    ParametresImportQIF p;
    const QStringList formats = FormatsDateQIF();
    p.formatDate = formats.at((choix >> 4) % formats.size());
    p.separateurDecimal = (choix & 1) ? u'.' : u',';
    p.separateurMilliers = (choix & 1) ? ((choix & 8) ? QChar() : QChar(u',')) : QChar(u'.');
    p.controleStrict = (choix & 2) != 0;
    p.importerCategories = (choix & 4) != 0;
    p.inverserTiersPaiement = (choix & 16) != 0;
    p.codeDevise = QStringLiteral("EUR");
    p.aujourdhui = QDate(2024, 3, 15);

    QByteArray octets(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer source(&octets);

    // The reader alone must agree with the reading into the staging tables.
    std::vector<EnregistrementQIF> enregistrements;
    const ResultatImportQIF seul = LitEnregistrementsQIF(source, p, enregistrements);
    if (static_cast<int>(enregistrements.size()) != (seul.reussi() ? seul.nombreLignes : 0))
        __builtin_trap();

    static TablesImport tables(Connexion());
    const ResultatImportQIF resultat = LitFichierQIF(tables, source, p);
    if (resultat.reussi() != seul.reussi() || resultat.nombreLignes != seul.nombreLignes ||
        resultat.refus.value_or(Refus{}).message.texte != seul.refus.value_or(Refus{}).message.texte)
        __builtin_trap();
    if (resultat.reussi()) {
        const std::vector<LigneImport> lignes = tables.LitLignes();
        if (static_cast<int>(lignes.size()) != resultat.nombreLignes)
            __builtin_trap();
        for (const LigneImport& ligne : lignes) {
            if (ligne.montant < 0 || (ligne.nbreLignesVentilation > 0) != (ligne.codeVentilation > 0))
                __builtin_trap();
            if (static_cast<int>(tables.LitVentilations(ligne.codeVentilation).size()) !=
                    ligne.nbreLignesVentilation &&
                ligne.codeVentilation > 0)
                __builtin_trap();
        }
    } else if (tables.existent() || resultat.refus->message.texte.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
