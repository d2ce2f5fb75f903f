# One interface target carries the language standard, warnings and Qt defines
# for every target of the project.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Charts Svg Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)

add_library(trevalis_config INTERFACE)
target_compile_features(trevalis_config INTERFACE cxx_std_20)
# Aggregates with default member values are filled partly on purpose (messages without footer).
target_compile_options(trevalis_config INTERFACE -Wall -Wextra -Wold-style-cast -Wno-missing-field-initializers)
target_compile_definitions(trevalis_config INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_NO_KEYWORDS)
