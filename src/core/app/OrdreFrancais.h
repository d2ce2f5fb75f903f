#pragma once

#include <QList>
#include <QString>
#include <algorithm>

// True when a comes before b in the alphabetical order of the lists: French order, accents and
// case ignored first ("électricité" next to "Eau"), ties broken by the exact text so it is total.
bool LibelleAvant(const QString& a, const QString& b);

// Sorts `liste` in that order of the label `libelle` gives each element; elements with the same
// label keep their order.
template <typename T, typename Libelle> void TrieParLibelle(QList<T>& liste, Libelle libelle) {
    std::stable_sort(liste.begin(), liste.end(),
                     [&libelle](const T& a, const T& b) { return LibelleAvant(libelle(a), libelle(b)); });
}
