# The notes control, link handling and the redirect page.
target_sources(vantor_richtext PRIVATE
    NotesEdit.cpp
    LinkHook.cpp
    RedirectPage.cpp
    SaveRedirectPageDialog.cpp
)

foreach(test NotesEditTest LinkHookTest LineReaderTest)
    add_executable(richtext_${test} tests/${test}.cpp)
    target_link_libraries(richtext_${test} PRIVATE vantor_richtext vantor_testsupport_qt Qt6::Test)
    add_test(NAME richtext_${test} COMMAND richtext_${test})
    set_tests_properties(richtext_${test} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endforeach()
