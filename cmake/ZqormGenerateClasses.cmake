# zqorm_generate_classes(<target> <schema.xml>)
#
# Generates the schema's domain classes at build time and compiles them into <target>, which
# includes them as "domain/<Class>.h" and must link zqorm::zqorm.
#
# The files lie in the build tree and are written afresh whenever the schema changes. To add
# members by hand, run zqorm_gen on a folder of your source tree instead.
#
# The classes register themselves from static objects, which a linker drops from a static library:
# let <target> be a program, an OBJECT library or a SHARED library.
function(zqorm_generate_classes target schema)
    get_filename_component(schema "${schema}" ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${schema}")
    _zqorm_class_names("${schema}" classes)

    set(root "${CMAKE_CURRENT_BINARY_DIR}/${target}_generated")
    set(files "")
    foreach(class IN LISTS classes)
        list(APPEND files "${root}/domain/${class}.h" "${root}/domain/${class}.cpp")
    endforeach()

    add_custom_command(OUTPUT ${files}
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${root}/domain"
        COMMAND "${CMAKE_COMMAND}" -E rm -f ${files}
        COMMAND zqorm::zqorm_gen --domain "${schema}" "${root}/domain"
        DEPENDS "${schema}" zqorm::zqorm_gen
        COMMENT "Generating the classes of ${schema}"
        VERBATIM)
    # A class without relations leaves the parameter of its create_relations_meta() unused.
    set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU,Clang>:-Wno-unused-parameter>")
    target_sources(${target} PRIVATE ${files})
    target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${root}>")
endfunction()

# The build must know the files before the generator, which may be part of it, can run.
function(_zqorm_class_names schema result)
    file(READ "${schema}" xml)
    string(REGEX REPLACE "<!--[^-]*(-[^-]+)*-->" "" xml "${xml}")

    set(blank "[ \t\r\n]")
    set(class_attribute "class${blank}*=${blank}*[\"']([A-Za-z_][A-Za-z0-9_]*)[\"']")
    string(REPLACE ";" "" xml "${xml}")
    string(REGEX MATCHALL "<table(${blank}[^>]*)?${blank}${class_attribute}" tables "${xml}")
    if(NOT tables)
        message(FATAL_ERROR "No table of ${schema} names a class")
    endif()
    list(TRANSFORM tables REPLACE ".*${class_attribute}$" "\\1")
    set(${result} ${tables} PARENT_SCOPE)
endfunction()
