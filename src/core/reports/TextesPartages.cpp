#include "reports/TextesPartages.h"

TextesPartages::TextesPartages() : m_textes(1) {}

int TextesPartages::numero(std::string_view utf8) {
    // Most comments and cheque numbers are empty: no look-up for them.
    if (utf8.empty())
        return 0;
    const auto it = m_numeros.find(utf8);
    if (it != m_numeros.end())
        return it->second;
    const int numero = int(m_textes.size());
    m_textes.push_back(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    m_numeros.emplace(std::string(utf8), numero);
    return numero;
}
