# Compiler settings of the whole project, and the recipe that both shared libraries follow.

option(ZQORM_WERROR "Treat compiler warnings as errors" OFF)
option(ZQORM_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)
set(ZQORM_SANITIZE "" CACHE STRING "Sanitizers to build with, as given to -fsanitize=")

get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(PROJECT_IS_TOP_LEVEL AND NOT CMAKE_BUILD_TYPE AND NOT multi_config)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

add_compile_options(-Wall -Wextra $<$<BOOL:${ZQORM_WERROR}>:-Werror>)

if(ZQORM_SANITIZE)
    add_compile_options(-fsanitize=${ZQORM_SANITIZE} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ZQORM_SANITIZE})
endif()

# Everything that the fuzz targets reach reports its coverage to the fuzzer.
if(ZQORM_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A versioned shared library that exports only what its headers mark, installed with the project.
function(zq_add_library name)
    add_library(${name} SHARED ${ARGN})
    add_library(zqorm::${name} ALIAS ${name})
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        INSTALL_RPATH "$ORIGIN")
    target_compile_features(${name} PUBLIC cxx_std_17)
    # Calls within the library may be inlined, and need no detour through the PLT.
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions)
    target_include_directories(${name}
        PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include/zq>
               $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zq>
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    install(TARGETS ${name} EXPORT zqorm-targets)
endfunction()
