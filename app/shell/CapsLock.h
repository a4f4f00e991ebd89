#pragma once
// The caps-lock state shown on the access gate. The desktop's reader asks the
// X server (the XKB "Caps Lock" indicator and the key's own up/down state);
// where there is no X server (Wayland, offscreen) it always reads off.

#include <QString>
#include <memory>

namespace vantor::app {

struct CapsLockState {
    bool toggledOn = false;  // the caps-lock toggle (the keyboard light)
    bool keyDown = false;    // the key itself is being held
};

class CapsLockReader {
public:
    virtual ~CapsLockReader() = default;
    virtual CapsLockState read() = 0;
};

// The reader for the platform the application runs on.
std::unique_ptr<CapsLockReader> systemCapsLockReader();

// "Caps Lock On" only while the toggle is on and the key is not held down.
QString capsLockLabelText(CapsLockState state);

}  // namespace vantor::app
