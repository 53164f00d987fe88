# Outside libraries, all from Debian packages (scripts/setup installs them)
find_package(PkgConfig REQUIRED)

# QScintilla for Qt 6: no CMake config and no .pc file
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6)
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h PATH_SUFFIXES qt6)
if(QSCINTILLA_LIBRARY AND QSCINTILLA_INCLUDE_DIR AND NOT TARGET QScintilla::QScintilla)
  add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
  set_target_properties(QScintilla::QScintilla PROPERTIES
    IMPORTED_LOCATION "${QSCINTILLA_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${QSCINTILLA_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "Qt6::Widgets;Qt6::PrintSupport")
endif()

# Firebird client: no CMake config and no .pc file
find_library(FBCLIENT_LIBRARY NAMES fbclient)
find_path(FBCLIENT_INCLUDE_DIR ibase.h)
if(FBCLIENT_LIBRARY AND FBCLIENT_INCLUDE_DIR AND NOT TARGET Firebird::fbclient)
  add_library(Firebird::fbclient UNKNOWN IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES
    IMPORTED_LOCATION "${FBCLIENT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${FBCLIENT_INCLUDE_DIR}")
endif()

pkg_check_modules(MARIADB IMPORTED_TARGET libmariadb)     # PkgConfig::MARIADB
find_package(ODBC)                                        # ODBC::ODBC
pkg_check_modules(LIBZIP IMPORTED_TARGET libzip)          # PkgConfig::LIBZIP
find_package(ZLIB)                                        # ZLIB::ZLIB (libzip's own, for the KLX writer's deflate)
find_package(Qt6Keychain QUIET)                           # qt6keychain
