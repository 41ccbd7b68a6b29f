# orvelle_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [LABELS <labels...>])
# Adds a QTest executable and registers it with CTest. GUI tests run on the offscreen platform.
function(orvelle_add_test)
    cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    qt_add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    # Small helpers shared by tests, e.g. "support/local_zone.h".
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=Asia/Shanghai")
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
    if(T_TIMEOUT)
        set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
    endif()
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# orvelle_test_program(<test> <macro> <program>)
# Builds <program> before <test> and defines <macro> as its path relative to the test binary's
# folder, which the test resolves with builtProgram() ("support/built_program.h"). An absolute
# path would make the test's object differ in every clone of the tree.
function(orvelle_test_program test macro program)
    target_compile_definitions(${test} PRIVATE
        ${macro}="$<PATH:RELATIVE_PATH,$<TARGET_FILE:${program}>,$<TARGET_FILE_DIR:${test}>>")
    add_dependencies(${test} ${program})
endfunction()
