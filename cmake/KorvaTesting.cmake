# The locale and zone every test runs with.
set(KORVA_TEST_ZONE "America/Sao_Paulo")
set(KORVA_TEST_ENVIRONMENT "LC_ALL=pt_BR.UTF-8;LANG=pt_BR.UTF-8;LANGUAGE=pt_BR;TZ=${KORVA_TEST_ZONE}")

# The sanitized build (preset asan): every finding fails the test, leaks included, but for
# the third-party leaks listed in tests/sanitizers/lsan.supp.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
    set(KORVA_SANITIZED ON)
    list(APPEND KORVA_TEST_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
else()
    set(KORVA_SANITIZED OFF)
endif()

# korva_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One QtTest executable per file, run headless with the locale pinned to pt_BR.
function(korva_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${KORVA_TEST_ENVIRONMENT}")
endfunction()

# The throwaway PostgreSQL cluster of the test run: started before the first test that needs
# it and stopped after the last (also when tests fail). Its clock runs in a zone whose date is
# not the tests' date, whatever the hour: a test must take "today" from the server where the
# product shows the server's date. The socket lives in a folder of its own
# under /tmp, short enough for a socket path and reachable by the unprivileged server user.
string(MD5 KORVA_PG_DIR_HASH "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${KORVA_PG_DIR_HASH}" 0 12 KORVA_PG_DIR_HASH)
set(KORVA_PG_DIR "/tmp/korva-pg-${KORVA_PG_DIR_HASH}")
set(KORVA_PG_CONNINFO "host=${KORVA_PG_DIR} port=5432 dbname=postgres user=korva_admin")
add_test(NAME postgres_cluster_start
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-cluster.sh start ${KORVA_PG_DIR} ${KORVA_TEST_ZONE})
add_test(NAME postgres_cluster_stop
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-cluster.sh stop ${KORVA_PG_DIR})
set_tests_properties(postgres_cluster_start PROPERTIES FIXTURES_SETUP postgres TIMEOUT 120)
set_tests_properties(postgres_cluster_stop PROPERTIES FIXTURES_CLEANUP postgres TIMEOUT 120
                     DEPENDS postgres_cluster_start)
# For test.sh, which stops the cluster also when the run is interrupted.
file(WRITE "${CMAKE_BINARY_DIR}/postgres-cluster-dir" "${KORVA_PG_DIR}\n")

# korva_test_on_postgres(<name>)
# Runs the test <name> a second time as <name>@postgres, with KORVA_TEST_BACKEND=postgres and
# KORVA_TEST_PG_CONNINFO naming the throwaway cluster; the test's fixture chooses the backend
# from them (SQLite when unset). A test that cannot reach the server fails; it is never skipped.
function(korva_test_on_postgres name)
    add_test(NAME ${name}@postgres COMMAND ${name})
    set_tests_properties(${name}@postgres PROPERTIES
        TIMEOUT 300
        FIXTURES_REQUIRED postgres
        RESOURCE_LOCK postgres_${name}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${KORVA_TEST_ENVIRONMENT};KORVA_TEST_BACKEND=postgres;KORVA_TEST_PG_CONNINFO=${KORVA_PG_CONNINFO}")
endfunction()

# korva_add_wm_test(<name> <test target>)
# The test executable <test target> once more, on a virtual X server with a window manager
# (tests/with-window-manager.sh): for what offscreen cannot show, such as window frames.
function(korva_add_wm_test name target)
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/with-window-manager.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;${KORVA_TEST_ENVIRONMENT}")
endfunction()
