# Fails when a compile command defines a macro whose value holds a path into the tree or the
# build folder: such an object differs in every clone, so ccache cannot share it (see
# CompilerCache.cmake). Names each object and macro.
#   cmake -DCOMPILE_COMMANDS=<compile_commands.json> -DSOURCE_DIR=<dir> -DBINARY_DIR=<dir>
#         -P CheckCompileCommands.cmake
file(STRINGS "${COMPILE_COMMANDS}" commands REGEX "^ *\"command\": ")
if(NOT commands)
    message(FATAL_ERROR "No compile commands in ${COMPILE_COMMANDS}")
endif()

set(offending "")
foreach(command IN LISTS commands)
    string(REGEX MATCH " -o ([^ ]+)" object "${command}")
    set(object "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL " -D[A-Za-z0-9_]+=[^ ]+" definitions "${command}")
    foreach(definition IN LISTS definitions)
        foreach(folder IN ITEMS "${SOURCE_DIR}" "${BINARY_DIR}")
            string(FIND "${definition}" "${folder}" at)
            if(at GREATER_EQUAL 0)
                string(APPEND offending "\n  ${object}:${definition}")
                break()
            endif()
        endforeach()
    endforeach()
endforeach()

if(offending)
    message(FATAL_ERROR "Macros holding a path of this clone (for a program a test starts, use "
                        "orvelle_test_program):${offending}")
endif()
