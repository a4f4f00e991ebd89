#pragma once
// Every window of the main program, created at start in a fixed order and
// kept for the whole run. All stay hidden except the access gate, which hands
// over to the main record window once the code matches.

#include <filesystem>
#include <functional>
#include <memory>

#include "app/shell/AccessLevel.h"
#include "app/shell/CapsLock.h"
#include "app/shell/TForm1.h"
#include "app/shell/TForm2.h"

namespace vantor::app {

class AppWindows {
public:
    // `endProgram` ends the whole program; quitEventLoop in the application.
    AppWindows(AccessLevel level, std::filesystem::path workingFolder,
               std::function<void()> endProgram = quitEventLoop,
               std::unique_ptr<CapsLockReader> capsLock = systemCapsLockReader());
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Shows the gate, unless it has already ended the program (not installed).
    void showGate();

    TForm1& gate() const { return *Form1; }
    TForm2& mainWindow() const { return *Form2; }

private:
    AccessLevel level_;
    std::filesystem::path workingFolder_;

    // The windows, in the order of creation (and destroyed in reverse, so a
    // window may keep a reference to any created before it). A new window is
    // one more line here.
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2 = std::make_unique<TForm2>(*Form1, level_);
};

}  // namespace vantor::app
