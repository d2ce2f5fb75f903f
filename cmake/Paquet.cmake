# The Debian package: the two programs and the files of data/, nothing else (tests, benchmarks and
# tools have no install rule). `scripts/paquet` builds it from a Release build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trevalis)
set(CPACK_PACKAGE_VENDOR Orbelle)
set(CPACK_PACKAGE_CONTACT "Orbelle <trevalis@orbelle.fr>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.orbelle.fr/trevalis/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "comptes personnels / personal finance")
set(CPACK_PACKAGE_DESCRIPTION
    "Trevalis tient les comptes bancaires d'un particulier : soldes en cours,
pointé et à venir, opérations, virements et ventilations, opérations
planifiées, emprunts, budgets, import de relevés OFX et QIF, états et
graphiques. Un dossier tient dans un seul fichier, qu'un mot de passe peut
chiffrer ; trevalis-cli travaille sur les dossiers sans fenêtre.
.
Trevalis keeps one's own bank accounts: current, cleared and future
balances, operations, transfers and splits, scheduled operations, loans,
budgets, OFX and QIF import, reports and charts, all in one dossier file
that a password can encrypt. Its interface is in French.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from the programs themselves; Qt loads its display plugins at run time,
# which no linker records.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
# Installing takes what is built instead of building every target first, so that a package
# needs only the shipped targets (scripts/paquet builds them) and not the whole test suite.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
