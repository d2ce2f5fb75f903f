/*
 * Reads a report's split lines lazily. ligne() finds the block of 200 report lines holding the
 * requested line, and litBloc reads the split lines of every key of that block not yet known in
 * one query, storing them in m_lignes by key, in NumeroLigne order. A default-built object has no
 * database, counts no split lines and returns an empty line.
 */
#include "reports/VentilationsEtat.h"

#include "store/Database.h"

#include <QStringList>
#include <algorithm>

namespace {

// Lines whose split lines are read together when one of them is drawn.
constexpr std::size_t kLignesParBloc = 200;

} // namespace

// A sub-category whose parent label is not empty reads "Parent : Child"; anything else reads as
// its own label, or empty when no category matches.
const char* const kLibelleCategorieEtat =
    "CASE WHEN C.SousCategorie <> 0 AND IFNULL(C.LibelleCategorieParente, '') <> '' "
    "THEN C.LibelleCategorieParente || ' : ' || C.LibelleCategorie ELSE IFNULL(C.LibelleCategorie, '') END";

// The block count is rounded up: 450 lines give 3 blocks.
VentilationsEtat::VentilationsEtat(Database& db, std::vector<int> codesVentilation, std::vector<int> nombres)
    : m_db(&db), m_codesVentilation(std::move(codesVentilation)), m_nombres(std::move(nombres)),
      m_blocsLus((m_codesVentilation.size() + kLignesParBloc - 1) / kLignesParBloc, false) {}

int VentilationsEtat::nombre(int ligne) const {
    // Without a database every line counts 0.
    return m_db ? m_nombres[std::size_t(ligne)] : 0;
}

const LigneVentilationEtat& VentilationsEtat::ligne(int ligne, int rang) const {
    // A static empty line, so the reference returned stays valid.
    static const LigneVentilationEtat kAbsente;
    if (!m_db)
        return kAbsente;
    const std::size_t bloc = std::size_t(ligne) / kLignesParBloc;
    if (!m_blocsLus[bloc])
        litBloc(bloc);
    const auto it = m_lignes.find(m_codesVentilation[std::size_t(ligne)]);
    // A key never found, or a rank past the lines read (say rank 2 of a key holding two lines),
    // gives the empty line.
    if (it == m_lignes.end() || rang < 0 || std::size_t(rang) >= it->second.size())
        return kAbsente;
    return it->second[std::size_t(rang)];
}

void VentilationsEtat::litBloc(std::size_t bloc) const {
    QStringList parametres;
    std::vector<int> codes;
    // Key 0 (no split lines) and keys already read for an earlier block are not asked again.
    for (std::size_t i = bloc * kLignesParBloc;
         i < std::min(m_codesVentilation.size(), (bloc + 1) * kLignesParBloc); ++i)
        if (m_codesVentilation[i] > 0 && !m_lignes.contains(m_codesVentilation[i])) {
            codes.push_back(m_codesVentilation[i]);
            parametres << QStringLiteral(":V%1").arg(codes.size());
        }
    // The block counts as read even when it had nothing to ask.
    m_blocsLus[bloc] = true;
    if (codes.empty())
        return;
    Statement st = m_db->prepare(
        QStringLiteral(
            "SELECT V.CodeVentilation, %1, V.SensVentilation, V.MontantDeviseCompte, V.Commentaires "
            "FROM Ventilation V LEFT JOIN Categories C ON C.CodeCategorie = V.CodeCategorie "
            "WHERE V.CodeVentilation IN (%2) ORDER BY V.CodeVentilation, V.NumeroLigne")
            .arg(QLatin1String(kLibelleCategorieEtat), parametres.join(QStringLiteral(", "))));
    for (std::size_t i = 0; i < codes.size(); ++i)
        st.bind(parametres[qsizetype(i)].toLatin1().constData(), codes[i]);
    // Each asked key gets an entry, possibly empty, so a key without rows is not queried again.
    for (int code : codes)
        m_lignes[code];
    while (st.next())
        m_lignes[st.getInt(0)].push_back({st.getText(1), st.getInt(2), st.getDouble(3), st.getText(4)});
}
