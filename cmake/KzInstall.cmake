# The installed layout: programs in bin, the platform's shared libraries in lib, program
# plug-ins in lib/kzn/C_PKG, shared data (code table, language files, sample database
# scripts, the client-installation script) in share/kzn. Every installed file finds the others
# relative to itself, so an installation can be moved or installed under any prefix.
include(GNUInstallDirs)

set(KZ_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/kzn")
set(KZ_INSTALL_PROGRAMDIR "${CMAKE_INSTALL_LIBDIR}/kzn/C_PKG")

# Relative paths between the installed folders (taken under a stand-in prefix, so they hold for
# any prefix given at install time).
function(kz_install_relative var from to)
    file(RELATIVE_PATH rel "/kz-prefix/${from}" "/kz-prefix/${to}")
    if(rel STREQUAL "")
        set(rel ".")
    endif()
    set(${var} "${rel}" PARENT_SCOPE)
endfunction()
kz_install_relative(KZ_BIN_TO_LIB "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_LIBDIR}")
kz_install_relative(KZ_BIN_TO_DATA "${CMAKE_INSTALL_BINDIR}" "${KZ_INSTALL_DATADIR}")
kz_install_relative(KZ_PROGRAMS_TO_LIB "${KZ_INSTALL_PROGRAMDIR}" "${CMAKE_INSTALL_LIBDIR}")
kz_install_relative(KZ_DATA_TO_BIN "${KZ_INSTALL_DATADIR}" "${CMAKE_INSTALL_BINDIR}")
kz_install_relative(KZ_DATA_TO_PROGRAMS "${KZ_INSTALL_DATADIR}" "${KZ_INSTALL_PROGRAMDIR}")

# Installed programs find the platform libraries relative to themselves; the libraries find
# each other beside themselves (kz_platform_library). Nothing points into the build tree: the
# build tree keeps its own run path, replaced on installation.
if(NOT DEFINED CMAKE_INSTALL_RPATH)
    set(CMAKE_INSTALL_RPATH "$ORIGIN/${KZ_BIN_TO_LIB}")
endif()

# Everything `cmake --install` copies: build this target first (scripts/demo.sh does).
add_custom_target(kz_installable)

# Programs (kzhost, kzappserver, the tools an installation runs).
function(kz_install_binaries)
    install(TARGETS ${ARGN} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    add_dependencies(kz_installable ${ARGN})
endfunction()

# The platform's shared libraries, with the project version as their ABI version.
function(kz_install_libraries)
    set_target_properties(${ARGN} PROPERTIES
        VERSION "${PROJECT_VERSION}"
        SOVERSION "${PROJECT_VERSION_MAJOR}"
        INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${ARGN} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
    add_dependencies(kz_installable ${ARGN})
endfunction()

# Program plug-ins ("<CODE>C.so") go to the installed program folder, which a client
# installation's "KeystoneC.ini" names among its [WorkDLLPath] folders.
# SUBDIR names a folder below the program folder (the generation-6 builds go to gen6/).
function(kz_install_programs)
    cmake_parse_arguments(ARG "" "SUBDIR" "" ${ARGN})
    if(ARG_SUBDIR)
        set_target_properties(${ARG_UNPARSED_ARGUMENTS} PROPERTIES
            INSTALL_RPATH "$ORIGIN/../${KZ_PROGRAMS_TO_LIB}")
        install(TARGETS ${ARG_UNPARSED_ARGUMENTS}
            LIBRARY DESTINATION "${KZ_INSTALL_PROGRAMDIR}/${ARG_SUBDIR}")
    else()
        set_target_properties(${ARG_UNPARSED_ARGUMENTS} PROPERTIES
            INSTALL_RPATH "$ORIGIN/${KZ_PROGRAMS_TO_LIB}")
        install(TARGETS ${ARG_UNPARSED_ARGUMENTS} LIBRARY DESTINATION "${KZ_INSTALL_PROGRAMDIR}")
    endif()
    add_dependencies(kz_installable ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# A program plug-in: "<CODE>C.so" without the "lib" prefix, its own copy of the framework,
# and GetController the only symbol it exports.
function(kz_program_plugin target)
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        SUFFIX ".so"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/program_plugin.map")
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL
        "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/program_plugin.map")
endfunction()
