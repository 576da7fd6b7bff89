# Lists the macros that the headers of generated classes define, under each standard that the
# project supports, as C++ string literals, one per line: the generator must not give a class or a
# member any of these names.
#
# Input: COMPILER, INCLUDES (a list of directories), OUTPUT.

set(probe "${OUTPUT}.cpp")
file(WRITE "${probe}" "#include <orm/domain_object.h>\n#include <orm/domain_factory.h>\n")
set(include_flags)
foreach(dir IN LISTS INCLUDES)
    # After the system's own directories, which a compiler may search in an order of its own.
    list(APPEND include_flags "-idirafter" "${dir}")
endforeach()

set(names)
foreach(standard c++17 c++20 gnu++17 gnu++20)
    execute_process(COMMAND "${COMPILER}" -std=${standard} -dM -E ${include_flags} "${probe}"
                    OUTPUT_VARIABLE definitions RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        continue()
    endif()
    string(REGEX MATCHALL "#define [A-Za-z_][A-Za-z0-9_]*" found "${definitions}")
    list(TRANSFORM found REPLACE "^#define " "")
    list(APPEND names ${found})
endforeach()
if(NOT names)
    message(FATAL_ERROR "${COMPILER} lists no macros of the generated classes' headers")
endif()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(TRANSFORM names PREPEND "\"")
list(TRANSFORM names APPEND "\",\n")
string(JOIN "" text ${names})
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${probe}" "${OUTPUT}.new")
