// libFuzzer entry for the OFX statement reader: any bytes must be read without a crash, a hang or
// an exception other than OFXError, with and without an error handler.
#include "exchange/OFXMain.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray octets =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TOFXReader lecteur;
    lecteur.setOnRaiseError([](TOFXReader&, int, int) {});
    lecteur.Read(octets);
    // Walk everything read, so the sanitizers see any dangling or out-of-range access.
    qsizetype longueur = 0;
    for (int i = 0; i < lecteur.AccountCount(); ++i) {
        const TOFXAccount* compte = lecteur.Accounts(i);
        for (int t = 0; t < compte->TransactionCount(); ++t) {
            const TOFXTransaction* operation = compte->Transactions(t);
            longueur += operation->Name.size() + operation->Memo.size() + operation->Currency.size();
        }
    }
    if (longueur < 0)
        __builtin_trap();

    TOFXReader strict;
    try {
        strict.Read(octets);
    } catch (const OFXError&) {
    }
    return 0;
}
