/*
 * Interns texts: an open-addressing table maps each text's hash to its number, the bytes of all
 * texts sit end to end in m_octets with their offsets in m_bornes, and the QString is built once,
 * when a number is first given. agrandit doubles the table as soon as more than half of it would
 * be used, so probing always reaches a free slot.
 */
#include "reports/TextesPartages.h"

#include <functional>

namespace {

constexpr std::size_t kCasesInitiales = 64;

} // namespace

// The bounds {0, 0} and the one empty QString make number 0 the empty text before any look-up.
TextesPartages::TextesPartages() : m_cases(kCasesInitiales), m_bornes{0, 0}, m_textes(1) {}

std::string_view TextesPartages::octets(int numero) const {
    const std::size_t debut = m_bornes[std::size_t(numero)];
    return std::string_view(m_octets).substr(debut, m_bornes[std::size_t(numero) + 1] - debut);
}

int TextesPartages::numero(std::string_view utf8) {
    // Most comments and cheque numbers are empty: no look-up for them.
    if (utf8.empty())
        return 0;
    const std::size_t hachage = std::hash<std::string_view>{}(utf8);
    const std::size_t masque = m_cases.size() - 1;
    // Linear probing; the mask wraps the index because the size is a power of two.
    for (std::size_t i = hachage & masque;; i = (i + 1) & masque) {
        Case& c = m_cases[i];
        if (c.numero >= 0) {
            if (c.hachage == hachage && octets(c.numero) == utf8)
                return c.numero;
            continue;
        }
        c = {hachage, nombre()};
        m_octets.append(utf8);
        m_bornes.push_back(m_octets.size());
        m_textes.push_back(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        // m_textes counts the empty text too: with 64 slots, the 33rd entry triggers the doubling
        // to 128.
        if (2 * m_textes.size() > m_cases.size())
            agrandit();
        return nombre() - 1;
    }
}

void TextesPartages::agrandit() {
    // The swap leaves the doubled, empty vector in m_cases; entries are placed again by their
    // stored hash, without hashing any bytes again.
    std::vector<Case> anciennes(m_cases.size() * 2);
    anciennes.swap(m_cases);
    const std::size_t masque = m_cases.size() - 1;
    for (const Case& c : anciennes)
        if (c.numero >= 0) {
            std::size_t i = c.hachage & masque;
            while (m_cases[i].numero >= 0)
                i = (i + 1) & masque;
            m_cases[i] = c;
        }
}
