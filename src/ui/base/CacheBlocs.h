#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <functional>

// The rows of a lazy grid: the ordered codes of every row are held, the rows themselves are read
// by code, a block of neighbours at a time, as the view asks for them, so that a grid of 200,000
// rows opens at once and scrolling reads rarely. Past a few screens of rows, those kept are
// forgotten and read again when shown.
template <typename Ligne> class TCacheBlocs {
public:
    // The rows of those codes, in their order; a code no longer stored is left out.
    using Lecteur = std::function<QList<Ligne>(const QList<int>& codes)>;
    // The code a row was read for.
    using CodeDe = std::function<int(const Ligne&)>;

    static constexpr int kLignesParBloc = 64;
    static constexpr int kLignesEnMemoire = 4096;

    TCacheBlocs(Lecteur lecteur, CodeDe codeDe)
        : m_lecteur(std::move(lecteur)), m_codeDe(std::move(codeDe)) {}

    // New codes in row order; every row read is forgotten.
    void remplace(QList<int> codes) {
        m_codes = std::move(codes);
        oublie();
    }
    // Forgets the rows read (they changed); the codes stay.
    void oublie() {
        m_lignes.clear();
        m_absentes.clear();
    }

    int taille() const { return int(m_codes.size()); }
    const QList<int>& codes() const { return m_codes; }
    // The code at `rang`; -1 outside.
    int code(int rang) const { return rang >= 0 && rang < m_codes.size() ? m_codes.at(rang) : -1; }
    // The row of that code; -1 when the list does not hold it.
    int rang(int code) const { return int(m_codes.indexOf(code)); }

    // The row at `rang`, read with its block when needed; null outside or when it is gone.
    const Ligne* ligne(int rang) const {
        if (rang < 0 || rang >= m_codes.size())
            return nullptr;
        auto it = m_lignes.constFind(rang);
        if (it == m_lignes.cend() && !m_absentes.contains(rang)) {
            litBloc(rang);
            it = m_lignes.constFind(rang);
        }
        return it != m_lignes.cend() ? &*it : nullptr;
    }
    // The same, for a model that writes a change it made back into the row it keeps.
    Ligne* modifiable(int rang) { return const_cast<Ligne*>(ligne(rang)); }

private:
    void litBloc(int rang) const {
        if (m_lignes.size() > kLignesEnMemoire) {
            m_lignes.clear();
            m_absentes.clear();
        }
        const int debut = rang - rang % kLignesParBloc;
        const int fin = std::min(int(m_codes.size()), debut + kLignesParBloc);
        QList<int> codes;
        QList<int> rangs;
        for (int r = debut; r < fin; ++r)
            if (!m_lignes.contains(r)) {
                codes.append(m_codes.at(r));
                rangs.append(r);
            }
        // Match the answer by code: a row deleted since the codes were read is left out of it,
        // and is not asked for again at every paint.
        qsizetype i = 0;
        for (Ligne& lue : m_lecteur(codes)) {
            const int code = m_codeDe(lue);
            for (; i < codes.size() && codes.at(i) != code; ++i)
                m_absentes.insert(rangs.at(i));
            if (i == codes.size())
                break;
            m_lignes.insert(rangs.at(i++), std::move(lue));
        }
        for (; i < codes.size(); ++i)
            m_absentes.insert(rangs.at(i));
    }

    Lecteur m_lecteur;
    CodeDe m_codeDe;
    QList<int> m_codes;
    mutable QHash<int, Ligne> m_lignes; // by row, read on demand
    mutable QSet<int> m_absentes;       // rows whose item was gone when read
};
