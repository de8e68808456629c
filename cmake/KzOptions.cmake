# Warnings, sanitizers and the fuzzing flags shared by every target.
add_compile_options(-Wall -Wextra)

if(KZ_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(KZ_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KZ_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Platform runtime libraries are shared (one per process); everything else is static.
function(kz_platform_library name)
    add_library(${name} SHARED ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    kz_install_libraries(${name})
endfunction()

# The framework's libraries are built twice from the same sources: for the current generation
# and, as NAME_g6, for generation 6 (KZ_GENERATION=6), which the generation-6 plug-ins link.
set(KZ_FRAMEWORK_LIBRARIES kzoutput kzdata kzcontrols kzconditions kzlanguage kzforms)

function(kz_framework_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    list(FIND KZ_FRAMEWORK_LIBRARIES "${name}" at)
    if(NOT KZ_BUILD_GEN6 OR at EQUAL -1)
        return()
    endif()
    add_library(${name}_g6 STATIC ${ARGN})
    target_include_directories(${name}_g6 PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${name}_g6 PUBLIC KZ_GENERATION=6)
endfunction()

# Sources of one generation only: kz_framework_sources(name CURRENT files... GEN6 files...).
# The current generation's files are the classes generation 6 does not have; the generation-6
# files its own classes.
function(kz_framework_sources name)
    cmake_parse_arguments(arg "" "" "CURRENT;GEN6" ${ARGN})
    if(arg_CURRENT)
        target_sources(${name} PRIVATE ${arg_CURRENT})
    endif()
    if(TARGET ${name}_g6 AND arg_GEN6)
        target_sources(${name}_g6 PRIVATE ${arg_GEN6})
    endif()
endfunction()

# target_link_libraries for both builds of a framework library (or a plug-in and its
# generation-6 twin): framework libraries are taken in the same generation.
function(kz_framework_link name)
    target_link_libraries(${name} ${ARGN})
    if(NOT TARGET ${name}_g6)
        return()
    endif()
    set(items)
    foreach(item ${ARGN})
        list(FIND KZ_FRAMEWORK_LIBRARIES "${item}" at)
        if(at GREATER -1)
            list(APPEND items ${item}_g6)
        else()
            list(APPEND items ${item})
        endif()
    endforeach()
    target_link_libraries(${name}_g6 ${items})
endfunction()

# Compile definitions and options for both builds of a framework library.
function(kz_framework_definitions name)
    target_compile_definitions(${name} ${ARGN})
    if(TARGET ${name}_g6)
        target_compile_definitions(${name}_g6 ${ARGN})
    endif()
endfunction()
