#!/usr/bin/env python3
"""Runs the page, dialog and report benchmarks and prints one table of them.

Usage: bench-tableau.py BENCH_DIR [--benchmark_filter=REGEX] [--benchmark_OPTION=VALUE ...]

Each benchmark runs alone in its own process, five times unless --benchmark_repetitions says
otherwise, so that the peak memory it reports is its own. A line gives the median time, its goal,
the ratio to its bare baseline where it has one, the peak memory, and "ok" or "AU-DESSUS".
--benchmark_filter picks lines by benchmark name (their baselines come with them); every other
option goes to the programs as given. Exits 1 when a line misses its goal or fails to run.
"""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from typing import Optional

FUMEE = "TREVALIS_BENCH_FUMEE" in os.environ
UI = "trevalis_bench_ui"
NOYAU = "trevalis_bench"
PAGE_MS = 100.0
ETAT_MS = 1000.0


def taille(n: int) -> int:
    """The size a benchmark registers under, as bench::Taille gives it."""
    return min(n, 2000) if FUMEE else n


def milliers(n: int) -> str:
    """A count written the French way: 100 000."""
    return f"{n:,}".replace(",", " ")


@dataclass
class Ligne:
    nom: str  # benchmark name, arguments included
    libelle: str
    objectif_ms: Optional[float] = None
    base: Optional[str] = None  # the bare baseline's name
    rapport_max: Optional[float] = None  # goal on the ratio to the baseline
    memoire_max_mo: Optional[float] = None
    programme: str = UI


def page(nom, libelle, **autres):
    return Ligne(nom, libelle, PAGE_MS, **autres)


def etat(nom, libelle, **autres):
    return Ligne(nom, libelle, ETAT_MS, **autres)


def reference(nom, libelle, programme=UI):
    return Ligne(nom, libelle + " (référence)", programme=programme)


def analyse(nom, libelle, base):
    return Ligne(nom, libelle, base=base, rapport_max=1.5)


def livre(argument, libelle):
    return page(f"BM_LivreComptesAffiche/{argument}", libelle, base=f"BM_LivreComptesRequeteNue/{argument}",
                rapport_max=1.5, memoire_max_mo=150.0)


def import_(nom):
    return f"{nom}/operations:{taille(200000)}/lignes:{taille(10000)}"


LIGNES = [
    # Pages, as the main window shows them.
    page("BM_TableauBordAffiche", "Tableau de bord"),
    page("BM_TableauBordRafraichit", "Tableau de bord, réaffiché"),
    page("BM_GestionnaireComptesAffiche", "Gestionnaire de comptes (50 comptes)"),
    reference("BM_LivreComptesRequeteNue/0", "Livre de comptes : requête nue, environ 200 000 opérations"),
    livre(0, "Livre de comptes, compte d'environ 200 000 opérations"),
    reference("BM_LivreComptesRequeteNue/1", "Livre de comptes : requête nue, plus grand compte"),
    livre(1, "Livre de comptes, plus grand compte"),
    Ligne("BM_LivreComptesFiltreTiers/0", "Livre de comptes : filtre sur le tiers"),
    page(f"BM_EcheancierAffiche/{taille(1000)}", f"Echéancier, {milliers(taille(1000))} échéances"),
    page(f"BM_EcheancierAffiche/{taille(100000)}", f"Echéancier, {milliers(taille(100000))} échéances"),
    page("BM_EmpruntsAffiche", "Emprunts, prêt de 360 échéances"),
    page("BM_BudgetsAffiche", "Budgets"),
    Ligne("BM_BudgetSaisieCellule", "Budgets : saisie d'un montant"),
    page("BM_TachesAffiche", "Tâches"),
    # Dialogs, from their opening to their first paint.
    page("BM_SaisieOperationOuvre", "Saisie d'une opération ventilée"),
    Ligne("BM_SaisieOperationTiers", "Saisie : tiers connu, formulaire rempli"),
    page("BM_ListeCategoriesOuvre", "Liste des catégories"),
    page("BM_ListeTiersOuvre", "Liste des tiers"),
    page("BM_ListePaiementsOuvre", "Modes de paiement"),
    page("BM_ListeDevisesOuvre", "Liste des devises"),
    page("BM_ProprietesCompteOuvre", "Propriétés du compte"),
    page("BM_ProprietesEmpruntOuvre", "Propriétés de l'emprunt"),
    page("BM_ProprietesBudgetOuvre", "Propriétés du budget"),
    page(import_("BM_AssistantImportOuvre"), "Assistant d'import"),
    Ligne(import_("BM_AssistantRapprochement"), "Assistant d'import : rapprochement, étape 3"),
    # Reports, from OK to the preview's page 1 or the chart window painted.
    reference("BM_ReleveRequete", "Relevé de comptes : lecture des lignes"),
    etat("BM_ReleveApercu", "Relevé de comptes, environ 200 000 opérations", base="BM_ReleveRequete"),
    etat("BM_OperationsTiersApercu", "Opérations par tiers"),
    etat("BM_OperationsPaiementApercu", "Opérations par mode de paiement"),
    etat("BM_OperationsCategorieApercu", "Opérations par catégorie"),
    etat("BM_SoldesComptesApercu", "Soldes des comptes"),
    etat("BM_RIBApercu", "Relevé d'identité bancaire"),
    reference("BM_RepartitionMensuelleAnalyse", "Répartition par catégorie : analyse"),
    analyse("BM_RepartitionMensuelleApercu", "Répartition par catégorie, mois sur dix ans",
            "BM_RepartitionMensuelleAnalyse"),
    reference("BM_RecettesDepensesAnalyse", "Recettes et dépenses : analyse"),
    analyse("BM_RecettesDepensesApercu", "Recettes et dépenses, mois sur dix ans", "BM_RecettesDepensesAnalyse"),
    reference("BM_EvolutionSoldesAnalyse", "Evolution des soldes : analyse"),
    analyse("BM_EvolutionSoldesGraphique", "Courbe d'évolution des soldes, mois sur dix ans",
            "BM_EvolutionSoldesAnalyse"),
    reference("BM_SuiviBudgetNoyau", "Suivi budgétaire : table de travail"),
    analyse("BM_SuiviBudgetApercu", "Suivi budgétaire, année précédente", "BM_SuiviBudgetNoyau"),
    etat("BM_BudgetApercu", "Budget de l'année"),
    etat("BM_EcheancierApercu", f"Echéancier, {milliers(taille(100000))} échéances de plus"),
    etat("BM_EmpruntApercu", "Tableau d'amortissement"),
    # Chart windows redrawing ten years by month.
    Ligne("BM_GraphiqueCategoriesRedessin", "Graphique de 60 catégories, redessiné", 300.0),
    Ligne("BM_GraphiqueSoldesRedessin", "Graphique de 50 comptes, redessiné", 300.0),
    Ligne("BM_GraphiqueBasculeElement", "Graphique : une catégorie décochée, recochée", 200.0),
    # The opening every session starts with.
    Ligne(f"BM_OuvreFermeDossier/operations:{taille(1000000)}/mot_de_passe:0",
          "Ouverture et fermeture du dossier d'un million d'opérations", programme=NOYAU),
    Ligne(f"BM_OuvreFermeDossier/operations:{taille(1000000)}/mot_de_passe:1",
          "La même, dossier protégé par mot de passe", programme=NOYAU),
]


@dataclass
class Mesure:
    mediane_ms: Optional[float] = None
    memoire_mo: Optional[float] = None
    erreur: Optional[str] = None


UNITES_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def mesure(dossier: str, ligne: Ligne, options: list) -> Mesure:
    """Runs one benchmark in a process of its own: the median over its repetitions, its peak."""
    with tempfile.TemporaryDirectory() as temporaire:
        sortie = os.path.join(temporaire, "mesure.json")
        commande = [os.path.join(dossier, ligne.programme), f"--benchmark_filter=^{ligne.nom}(/|$)",
                    "--benchmark_repetitions=5", f"--benchmark_out={sortie}",
                    "--benchmark_out_format=json"] + options
        fin = subprocess.run(commande, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if fin.returncode != 0 or not os.path.exists(sortie):
            derniere = (fin.stderr.strip().splitlines() or ["sans message"])[-1]
            return Mesure(erreur=f"code {fin.returncode} : {derniere}")
        with open(sortie, encoding="utf-8") as f:
            essais = [b for b in json.load(f)["benchmarks"] if b.get("run_type") == "iteration"]
    if not essais:
        return Mesure(erreur="aucune mesure")
    for essai in essais:
        if essai.get("error_occurred"):
            return Mesure(erreur=essai.get("error_message", "erreur"))
    temps = [essai["real_time"] * UNITES_MS[essai["time_unit"]] for essai in essais]
    memoires = [essai["pic_memoire_Mo"] for essai in essais if "pic_memoire_Mo" in essai]
    return Mesure(statistics.median(temps), max(memoires) if memoires else None)


def nombre(valeur: float, decimales: int = 1) -> str:
    return f"{valeur:.{decimales}f}".replace(".", ",")


def objectif(ligne: Ligne) -> str:
    parties = []
    if ligne.objectif_ms is not None:
        parties.append(f"≤ {nombre(ligne.objectif_ms, 0)} ms")
    if ligne.rapport_max is not None:
        parties.append(f"≤ {nombre(ligne.rapport_max)}×")
    if ligne.memoire_max_mo is not None:
        parties.append(f"≤ {nombre(ligne.memoire_max_mo, 0)} Mo")
    return ", ".join(parties) or "—"


def verdict(ligne: Ligne, m: Mesure, rapport: Optional[float]) -> str:
    if m.erreur:
        return "ÉCHEC"
    controles = []
    if ligne.objectif_ms is not None:
        controles.append(m.mediane_ms <= ligne.objectif_ms)
    if ligne.rapport_max is not None:
        controles.append(rapport is not None and rapport <= ligne.rapport_max)
    if ligne.memoire_max_mo is not None:
        controles.append(m.memoire_mo is not None and m.memoire_mo <= ligne.memoire_max_mo)
    if not controles:
        return "—"
    return "ok" if all(controles) else "AU-DESSUS"


def imprime(colonnes: list, rangees: list) -> None:
    largeurs = [max(len(str(r[i])) for r in [colonnes] + rangees) for i in range(len(colonnes))]

    def cadre(rangee):  # the label to the left, the figures to the right
        return "  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w)
                         for i, (c, w) in enumerate(zip(rangee, largeurs)))

    print(cadre(colonnes))
    print("  ".join("-" * w for w in largeurs))
    for r in rangees:
        print(cadre(r))


def main(arguments: list) -> int:
    if not arguments or arguments[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    dossier, options = arguments[0], arguments[1:]
    filtre = None
    for option in list(options):
        if option.startswith("--benchmark_filter="):
            filtre = re.compile(option.split("=", 1)[1])
            options.remove(option)
    choisies = {ligne.nom for ligne in LIGNES if filtre is None or filtre.search(ligne.nom)}
    choisies |= {ligne.base for ligne in LIGNES if ligne.nom in choisies and ligne.base}
    lignes = [ligne for ligne in LIGNES if ligne.nom in choisies]
    if not lignes:
        print("Aucune ligne ne correspond au filtre.", file=sys.stderr)
        return 2

    mesures = {}
    for ligne in lignes:
        print(f"{ligne.nom} ...", end="", file=sys.stderr, flush=True)
        mesures[ligne.nom] = mesure(dossier, ligne, options)
        m = mesures[ligne.nom]
        print(f" {m.erreur or nombre(m.mediane_ms, 2) + ' ms'}", file=sys.stderr, flush=True)

    rangees = []
    echecs = 0
    for ligne in lignes:
        m = mesures[ligne.nom]
        base = mesures.get(ligne.base) if ligne.base else None
        rapport = None
        if not m.erreur and base and not base.erreur and base.mediane_ms > 0:
            rapport = m.mediane_ms / base.mediane_ms
        etat_ligne = verdict(ligne, m, rapport)
        echecs += etat_ligne in ("AU-DESSUS", "ÉCHEC")
        rangees.append([
            ligne.libelle,
            m.erreur or nombre(m.mediane_ms),
            objectif(ligne),
            f"{nombre(rapport, 2)}×" if rapport is not None else "",
            nombre(m.memoire_mo, 0) if m.memoire_mo is not None else "",
            etat_ligne,
        ])
    imprime(["Page ou action", "Médiane (ms)", "Objectif", "Rapport", "Mémoire (Mo)", "Verdict"], rangees)
    if echecs:
        print(f"\n{echecs} ligne(s) hors objectif.")
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
