# RTF notes files: reader, writer, plain-text extraction, code pages.
add_library(vantor_rtf STATIC
    Ansi.cpp
    Rtf.cpp
    rtf/Codepage.cpp
    rtf/ListNumbering.cpp
    rtf/RtfDocument.cpp
    rtf/RtfHtml.cpp
    rtf/RtfParser.cpp
    rtf/RtfWriter.cpp
)
target_include_directories(vantor_rtf PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vantor_rtf PUBLIC vantor_store vantor_platform Qt6::Core Qt6::Gui)

# The shared samples written by other programs; tests skip when absent, but
# fail in CI (CI set in the environment).
set(VANTOR_RTF_SAMPLES "${PROJECT_SOURCE_DIR}/../shared/rtf-samples" CACHE PATH
    "Folder of RTF files written by other programs, with their expected text")

add_executable(rtf_tests
    tests/RtfReaderTest.cpp
    tests/RtfWriterTest.cpp
    tests/RtfSamplesTest.cpp
    tests/RtfFidelityTest.cpp
    tests/RtfLibreOfficeTest.cpp
    tests/RtfTestSupport.cpp
)
target_link_libraries(rtf_tests PRIVATE vantor_rtf GTest::gtest)
target_compile_definitions(rtf_tests PRIVATE
    VANTOR_RTF_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    VANTOR_RTF_SAMPLES_DEFAULT="${VANTOR_RTF_SAMPLES}")
set(rtf_tests_environment "QT_QPA_PLATFORM=offscreen")
if(VANTOR_SANITIZE)
    # With the shared samples loaded, LeakSanitizer's own tracer crashes at
    # exit (signal 11 in the sanitizer runtime, no leak reported); address and
    # undefined-behaviour checks stay on for these tests.
    # (scripts/test.sh exports the offscreen platform for the whole run.)
    set(rtf_tests_environment "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
gtest_discover_tests(rtf_tests
    DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "${rtf_tests_environment}" TIMEOUT 600)

# The fuzz corpus replayed through the reader as an ordinary test.
add_executable(rtf_fuzz_replay fuzz/RtfFuzzTarget.cpp fuzz/ReplayMain.cpp)
target_link_libraries(rtf_fuzz_replay PRIVATE vantor_rtf)
add_test(NAME rtf_fuzz_corpus
    COMMAND rtf_fuzz_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
set_tests_properties(rtf_fuzz_corpus PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

if(VANTOR_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VANTOR_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
    endif()
    add_executable(rtf_fuzzer fuzz/RtfFuzzTarget.cpp)
    target_compile_options(rtf_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined
        -fno-sanitize-recover=undefined)
    target_link_options(rtf_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(rtf_fuzzer PRIVATE vantor_rtf)
endif()
if(VANTOR_FUZZ)
    # Coverage for the reader's code, which lives in the library.
    # Undefined behaviour stops the run like a crash does.
    target_compile_options(vantor_rtf PRIVATE -fsanitize=fuzzer-no-link,address,undefined
        -fno-sanitize-recover=undefined)
    target_link_options(vantor_rtf INTERFACE -fsanitize=address,undefined)
endif()
