#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The texts many rows of a report repeat (payees, payment methods, categories), converted once
// each and shared by every row that holds them: a report of many rows then allocates one string
// per distinct text instead of one per row. Each distinct text has a number, in order of first sight.
class TextesPartages {
public:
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
