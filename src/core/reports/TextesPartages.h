#pragma once

#include <QString>
#include <string>
#include <string_view>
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
    // A slot of the table searched by hash, open addressing: one flat array, looked up once per
    // text of every row read.
    struct Case {
        std::size_t hachage = 0;
        int numero = -1; // -1: free
    };

    std::string_view octets(int numero) const;
    void agrandit();

    std::vector<Case> m_cases;         // a power of two, at most half full
    std::string m_octets;              // the texts' UTF-8 bytes, one after another
    std::vector<std::size_t> m_bornes; // where each number's bytes start, then where the last ends
    std::vector<QString> m_textes;
};
