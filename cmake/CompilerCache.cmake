# Clones of the tree share compiled objects through ccache, so a fresh clone of a commit that was
# built elsewhere on the machine compiles little. ccache reuses an object only when the command
# line and the preprocessed text are the same; a clone's own path gets into them three ways:
#  - absolute paths on the command line (sources, -I): ccache makes the ones below its base
#    directory relative, so the base directory is the root, set here rather than in the user's
#    ccache config;
#  - the working directory that debug info records: mapped to "." (paths in debug info read from
#    the root), which also lets ccache leave the working directory out of the hash;
#  - macros holding paths: QTest's own are dropped below, and a program a test starts is named
#    relative to the test (orvelle_test_program); the test compile_commands_portable keeps
#    new ones out.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${CCACHE_PROGRAM})
    add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()

# QTEST_MAIN expands QT_TESTCASE_BUILDDIR, the test's build folder, into every test's main file.
# Both folders only serve QFINDTESTDATA, which no test uses: tests get their files by argument.
get_target_property(test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${test_definitions}")
