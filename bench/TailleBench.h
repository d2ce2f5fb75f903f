#pragma once

#include <algorithm>
#include <cstdlib>

namespace bench {

// The size a benchmark measures: as written, or capped to a smoke size when TREVALIS_BENCH_FUMEE
// is set, so that CI runs every benchmark once in seconds and one that no longer runs fails it.
inline int Taille(int taille) {
    static const bool fumee = std::getenv("TREVALIS_BENCH_FUMEE") != nullptr;
    return fumee ? std::min(taille, 2000) : taille;
}

} // namespace bench
