# The locale and zone every test runs with.
set(KORVA_TEST_ENVIRONMENT "LC_ALL=pt_BR.UTF-8;LANG=pt_BR.UTF-8;LANGUAGE=pt_BR;TZ=America/Sao_Paulo")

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
