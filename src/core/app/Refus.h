#pragma once

#include "app/Global.h"
#include "app/Verdict.h"

#include <QString>

// Refusal texts several data modules give alike.

// The row a window edits was deleted since it showed it (from another window or page):
// `instruction` names it ("Ce compte n'existe plus").
inline ContenuMessage RefusDisparu(const QString& titre, const QString& instruction) {
    return {
        titre,
        instruction,
        QStringLiteral("Cet élément a été supprimé depuis l'ouverture de la fenêtre. Vos modifications ne "
                       "peuvent pas être enregistrées."),
        {},
        IconePied::Aucune,
        {}};
}

// A split line (or a filter) names a category that is not in the list.
inline ContenuMessage RefusCategorieInconnue(const QString& titre, const QString& categorie) {
    return {titre,
            QStringLiteral("La catégorie '%1' n'existe pas").arg(categorie),
            QStringLiteral("La catégorie sélectionnée n'existe pas dans la liste des catégories. "
                           "Sélectionnez une catégorie dans la liste des catégories."),
            QStringLiteral("Vous pouvez créer une nouvelle catégorie en choisissant l'option "
                           "'<Créer...>' de la liste déroulante des catégories"),
            IconePied::Information,
            {}};
}

// A split line (or a filter) names a sub-category its category does not have.
inline ContenuMessage RefusSousCategorieInconnue(const QString& titre, const QString& sousCategorie,
                                                 const QString& categorie) {
    return {titre,
            QStringLiteral("La sous catégorie '%1' n'existe pas pour la catégorie '%2'")
                .arg(sousCategorie, categorie),
            QStringLiteral("La sous catégorie sélectionnée n'existe pas dans la liste des sous catégories. "
                           "Choisissez une sous catégorie dans la liste déroulante des sous catégories."),
            QStringLiteral("Vous pouvez créer une nouvelle sous catégorie en choisissant l'option "
                           "'<Créer...>' de la liste déroulante des sous catégories"),
            IconePied::Information,
            {}};
}

// An operation (booked or scheduled) without an account.
inline ContenuMessage RefusCompteOperation(const QString& titre) {
    return {
        titre,
        QStringLiteral("Sélectionner un compte dans lequel passer l'opération"),
        QStringLiteral("Une opération doit être nécessairement enregistrée dans un compte. Sélectionnez un "
                       "compte dans la liste déroulante."),
        {},
        IconePied::Aucune,
        {}};
}

// An operation (booked or scheduled) without a currency; `pied` says where the default comes from.
inline ContenuMessage RefusDeviseOperation(const QString& titre, const QString& pied) {
    return {titre,
            QStringLiteral("Sélectionner la devise de l'opération"),
            QStringLiteral(
                "Vous devez préciser la devise dans laquelle l'opération a été effectuée. Sélectionnez "
                "la devise dans la liste."),
            pied,
            pied.isEmpty() ? IconePied::Aucune : IconePied::Information,
            {}};
}

// An amount typed beyond ±MONTANT_MAXIMUM; `instruction` may name which one.
inline ContenuMessage
RefusMontantTropEleve(const QString& titre,
                      const QString& instruction = QStringLiteral("Le montant est trop élevé")) {
    return {
        titre,
        instruction,
        QStringLiteral("Un montant ne peut pas dépasser %1, en plus ou en moins : au-delà, le programme ne "
                       "pourrait plus le tenir au centime près.")
            .arg(TEXTE_MONTANT_MAXIMUM),
        {},
        IconePied::Aucune,
        {}};
}
