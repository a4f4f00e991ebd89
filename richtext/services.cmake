# Shared desktop services: prompts, the top-level error handler, sounds,
# speech on espeak-ng and spelling on nuspell.
find_package(Nuspell 5 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)

target_sources(vantor_richtext PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Prompts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ErrorHandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramEnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardAccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Speech.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LineReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpellingChecker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpellingSupport.cpp
)
target_link_libraries(vantor_richtext PRIVATE Nuspell::nuspell PkgConfig::ESPEAK_NG)

add_executable(richtext_services_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/PromptsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ErrorHandlerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/SpeechTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/SpellingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ServicesTestMain.cpp
)
target_link_libraries(richtext_services_tests PRIVATE vantor_richtext vantor_testsupport_qt GTest::gtest Qt6::Test)
target_compile_definitions(richtext_services_tests PRIVATE
    VANTOR_SYSTEM_HUNSPELL="/usr/share/hunspell")
gtest_discover_tests(richtext_services_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
