#pragma once

#include "Genre.h"
#include "app/Horloge.h"
#include "dossier/Dossier.h"

#include <QString>
#include <optional>
#include <stdexcept>

// A child stops on a refusal it did not expect: the parent sees it die unfinished.
inline void exige(bool accepte, const char* quoi) {
    if (!accepte)
        throw std::runtime_error(quoi);
}

inline void ouvre(TdmDossier& dossier, const QString& chemin,
                  const std::optional<QString>& motPasse = std::nullopt) {
    exige(dossier.OuvreFichier(chemin, motPasse).etat == EtatOuverture::Ouvert, "dossier non ouvert");
}

// The trial's dossier, open in the child on the trial's day.
class DossierEnfant {
public:
    explicit DossierEnfant(const QString& chemin, const std::optional<QString>& motPasse = std::nullopt)
        : m_horloge(MaintenantEssai()), m_dossier(m_horloge) {
        ouvre(m_dossier, chemin, motPasse);
    }
    TdmDossier& operator*() { return m_dossier; }
    TdmDossier* operator->() { return &m_dossier; }

private:
    HorlogeFixe m_horloge;
    TdmDossier m_dossier;
};
