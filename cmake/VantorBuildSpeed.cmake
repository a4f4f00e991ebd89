# Cheaper builds: a compiler cache told how to treat precompiled headers, a
# faster linker than ld.bfd, and precompiled headers shared by every target of
# a kind. Nothing here changes what a target compiles or links: each target's
# own sources, definitions and libraries stay as its folder declares them.

option(VANTOR_PCH "Precompile the common standard, Qt and GoogleTest headers (GCC)" ON)

# --- Compiler cache --------------------------------------------------------
# A second build of the same sources costs nothing. Precompiled headers need
# two relaxations to be cached (ccache's manual, "Precompiled headers"); they
# are added for this build's compiles only, on top of whatever the user's own
# configuration already relaxes, which is left as it is.
function(vantor_use_compiler_cache)
    if(CMAKE_CXX_COMPILER_LAUNCHER)
        return()
    endif()
    find_program(VANTOR_CCACHE ccache)
    if(NOT VANTOR_CCACHE)
        return()
    endif()
    set(launcher ${VANTOR_CCACHE})
    if(VANTOR_PCH)
        execute_process(COMMAND ${VANTOR_CCACHE} --get-config sloppiness
            OUTPUT_VARIABLE sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            set(sloppiness "")
        endif()
        string(REPLACE " " "" sloppiness "${sloppiness}")
        string(REPLACE "," ";" sloppiness "${sloppiness}")
        set(missing FALSE)
        foreach(relaxation pch_defines time_macros)
            if(NOT relaxation IN_LIST sloppiness)
                list(APPEND sloppiness ${relaxation})
                set(missing TRUE)
            endif()
        endforeach()
        if(missing)
            list(JOIN sloppiness "," sloppiness)
            find_program(VANTOR_ENV env REQUIRED)
            set(launcher ${VANTOR_ENV} CCACHE_SLOPPINESS=${sloppiness} ${VANTOR_CCACHE})
        endif()
    endif()
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
endfunction()

# --- Linker ----------------------------------------------------------------
function(vantor_use_fast_linker)
    find_program(VANTOR_MOLD mold)
    find_program(VANTOR_LLD ld.lld)
    if(VANTOR_MOLD)
        add_link_options(-fuse-ld=mold)
    elseif(VANTOR_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endfunction()

# --- Precompiled headers -----------------------------------------------------
# Parsing Qt's headers is most of what a small window or test file costs.
# Each kind of Qt target (QtGui without widgets; Qt Widgets, with or without
# GoogleTest) gets one precompiled header, built once in a holder library and
# reused by every target of that kind, which a target's folder need not know
# about: the pass below runs once over the whole tree after every folder has
# declared its targets, so a new library or test program is covered as soon
# as it exists.
#
# The Qt-free layers get none: with the standard headers precompiled, GCC 12
# reports -Warray-bounds inside libstdc++'s string code (inlined into
# store/ReplacementSet.cpp and a store test), which it keeps quiet about when
# it parses the same headers itself; and their files are cheap anyway.
#
# A target is of a kind when its compile sees the same libraries' headers and
# definitions as the holder (Qt's -fPIC and QT_*_LIB, GoogleTest's
# GTEST_HAS_PTHREAD). GCC checks that itself and, where a target's command
# line differs in a way the header depends on, compiles the plain headers
# instead (-Winvalid-pch says so). QtTest stays out: its headers depend on the
# test folder's QT_TESTCASE_BUILDDIR, which differs per folder.
# GCC 12 also loses, for code from a precompiled header, the quiet it keeps
# about its own false -Warray-bounds alarms in libstdc++'s string code; a file
# where that shows parses its own headers (SKIP_PRECOMPILE_HEADERS, as in
# search/), and a whole target can opt out with
# set_target_properties(T PROPERTIES VANTOR_NO_PCH ON).
set(VANTOR_PCH_STD
    <algorithm> <array> <chrono> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <optional> <set>
    <sstream> <string> <string_view> <system_error> <vector>)
set(VANTOR_PCH_GTEST <gtest/gtest.h>)
# The names under which a target links GoogleTest.
set(VANTOR_GTEST_TARGETS GTest::gtest GTest::gtest_main GTest::GTest GTest::Main)

# Whether any of `names` is among `libraries`.
function(_vantor_links_any libraries names out)
    set(${out} FALSE PARENT_SCOPE)
    foreach(name IN LISTS names)
        if(name IN_LIST libraries)
            set(${out} TRUE PARENT_SCOPE)
        endif()
    endforeach()
endfunction()
set(VANTOR_PCH_QT_GUI
    <QtCore/QByteArray> <QtCore/QDir> <QtCore/QFile> <QtCore/QObject>
    <QtCore/QRegularExpression> <QtCore/QString> <QtCore/QStringList>
    <QtCore/QTimer> <QtCore/QUrl>
    <QtGui/QAction> <QtGui/QFont> <QtGui/QGuiApplication> <QtGui/QImage> <QtGui/QPainter>
    <QtGui/QTextBlock> <QtGui/QTextCursor> <QtGui/QTextDocument>)
set(VANTOR_PCH_QT_WIDGETS
    <QtWidgets/QApplication> <QtWidgets/QComboBox>
    <QtWidgets/QHBoxLayout> <QtWidgets/QLabel> <QtWidgets/QLineEdit>
    <QtWidgets/QListWidget> <QtWidgets/QMenu> <QtWidgets/QMessageBox>
    <QtWidgets/QPushButton> <QtWidgets/QTextEdit> <QtWidgets/QVBoxLayout>
    <QtWidgets/QWidget>)

# The names a target's compile sees: its own libraries and, through them,
# every library's public (interface) ones, Qt's and GoogleTest's included.
function(_vantor_compile_libraries target out)
    get_target_property(queue ${target} LINK_LIBRARIES)
    if(NOT queue)
        set(queue "")
    endif()
    set(seen "")
    while(queue)
        list(POP_FRONT queue library)
        if(library MATCHES "^\\$<" OR library IN_LIST seen)
            continue()  # link-only or conditional entries add no headers
        endif()
        list(APPEND seen ${library})
        if(TARGET ${library})
            get_target_property(aliased ${library} ALIASED_TARGET)
            if(aliased)
                list(APPEND seen ${aliased})
                set(library ${aliased})
            endif()
            get_target_property(more ${library} INTERFACE_LINK_LIBRARIES)
            if(more)
                list(APPEND queue ${more})
            endif()
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_vantor_targets_below directory out)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _vantor_targets_below(${subdirectory} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_vantor_pch_holder kind out)
    set(holder vantor_pch_${kind})
    set(${out} ${holder} PARENT_SCOPE)
    if(TARGET ${holder})
        return()
    endif()
    set(headers ${VANTOR_PCH_STD})
    set(libraries "")
    if(kind MATCHES "^widgets")
        list(APPEND headers ${VANTOR_PCH_QT_GUI} ${VANTOR_PCH_QT_WIDGETS})
        list(APPEND libraries Qt6::Widgets Qt6::PrintSupport)
    elseif(kind MATCHES "^gui")
        list(APPEND headers ${VANTOR_PCH_QT_GUI})
        list(APPEND libraries Qt6::Gui)
    endif()
    if(kind MATCHES "_gtest$")
        list(APPEND headers ${VANTOR_PCH_GTEST})
        list(APPEND libraries GTest::gtest)
    endif()
    set(source ${CMAKE_BINARY_DIR}/pch/${holder}.cpp)
    file(CONFIGURE OUTPUT ${source}
        CONTENT "// Holds the precompiled header that targets of this kind reuse.\n")
    add_library(${holder} STATIC ${source})
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${holder} PRIVATE ${libraries})
    target_precompile_headers(${holder} PRIVATE ${headers})
endfunction()

# A program's moc collection file (mocs_compilation.cpp) is empty whenever its
# classes with signals are in .cpp files that include their own moc output,
# as every program and test program here does: loading the precompiled header
# into it would cost more than the rest of the file, about a second for each
# of ninety programs in each build. Libraries declare such classes in headers,
# whose moc output lands in that file, and keep the header there.
function(_vantor_moc_collection_without_pch target type)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT automoc)
        return()
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Gives every C++ library and program under the top folder the precompiled
# header of its kind. Call once, after the last add_subdirectory.
function(vantor_precompile_common_headers)
    if(NOT VANTOR_PCH)
        return()
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # Clang refuses, rather than ignores, a header built with other
        # options (the fuzzing build adds its own): no sharing there.
        message(STATUS "Precompiled headers: GCC only, not used with ${CMAKE_CXX_COMPILER_ID}")
        return()
    endif()
    _vantor_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(opted_out ${target} VANTOR_NO_PCH)
        get_target_property(own_headers ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(opted_out OR own_headers OR reused)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        if(NOT sources)
            continue()
        endif()

        _vantor_compile_libraries(${target} libraries)
        if("Qt6::Widgets" IN_LIST libraries)
            set(kind widgets)
        elseif("Qt6::Gui" IN_LIST libraries)
            set(kind gui)
        elseif("Qt6::Core" IN_LIST libraries)
            continue()  # QtCore alone: no kind of its own
        else()
            continue()  # no Qt: see above
        endif()
        # GoogleTest in the header only where it is parsed often enough to pay.
        _vantor_links_any("${libraries}" "${VANTOR_GTEST_TARGETS}" gtest)
        if(kind STREQUAL "widgets" AND gtest)
            string(APPEND kind _gtest)
        endif()
        _vantor_pch_holder(${kind} holder)
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${holder})
        add_dependencies(${target} ${holder})
        _vantor_moc_collection_without_pch(${target} ${type})
    endforeach()
endfunction()

# --- Test programs -----------------------------------------------------------
# A test program's own code is mostly GoogleTest's and QtTest's macros, whose
# optimisation at -O2 with full debug information costs a third of its compile
# and buys nothing a test needs: test programs (and the precompiled header
# only they use) compile at -O1 with line tables. In the sanitizer build they
# compile at -O0, still instrumented: optimising the checks wrapped around
# every macro's code made them two thirds of that build, and the product's
# code, whose speed the tests' timings see, stays at -O1. The code under test
# keeps the build's own flags. Call once, after the last add_subdirectory.
function(vantor_compile_tests_lightly)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_BUILD_TYPE STREQUAL "Debug")
        return()
    endif()
    set(level -O1)
    if(VANTOR_SANITIZE)
        set(level -O0)
    endif()
    _vantor_targets_below(${PROJECT_SOURCE_DIR} targets)
    if(TARGET vantor_pch_widgets_gtest)
        list(APPEND targets vantor_pch_widgets_gtest)
    endif()
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "EXECUTABLE" AND NOT target STREQUAL "vantor_pch_widgets_gtest")
            continue()
        endif()
        _vantor_compile_libraries(${target} libraries)
        _vantor_links_any("${libraries}" "${VANTOR_GTEST_TARGETS};Qt6::Test" test_program)
        # A benchmark may click through QtTest too; its timing loops stay at -O2.
        _vantor_links_any("${libraries}" "benchmark::benchmark;benchmark::benchmark_main" benchmark)
        if(test_program AND NOT benchmark)
            target_compile_options(${target} PRIVATE ${level} -g1)
        endif()
    endforeach()
endfunction()
