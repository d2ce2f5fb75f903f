#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The texts of a report's rows, each distinct one converted once and kept once: rows hold their
// numbers, so that the payees, payment methods and categories that many rows repeat cost one
// string each. The empty text is number 0; the others are numbered in order of first sight.
class TextesPartages {
public:
    TextesPartages();

    // The number of that UTF-8 text, given a new one the first time.
    int numero(std::string_view utf8);
    // The text of a number.
    const QString& texte(int numero) const { return m_textes[std::size_t(numero)]; }
    int nombre() const { return int(m_textes.size()); }

private:
    // Lets the table be searched with the bytes of a row, without copying them into a key.
    struct Hachage {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    std::unordered_map<std::string, int, Hachage, std::equal_to<>> m_numeros;
    std::vector<QString> m_textes;
};
