# korva_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One QtTest executable per file, run headless with the locale pinned to pt_BR.
function(korva_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=pt_BR.UTF-8;LANG=pt_BR.UTF-8;LANGUAGE=pt_BR;TZ=America/Sao_Paulo")
endfunction()
