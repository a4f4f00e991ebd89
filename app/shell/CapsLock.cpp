/*
 * Reads the caps-lock toggle and key state for the access gate's label. systemCapsLockReader picks
 * an X11 reader only when Qt runs on its xcb platform, and otherwise a reader that always reports
 * off. The X11 reader loads libX11 at run time and resolves five functions. It opens the default
 * display only if all five resolve, and every failure leaves it returning the default, all-false
 * state.
 */
#include "app/shell/CapsLock.h"

#include <dlfcn.h>

#include <QGuiApplication>

namespace vantor::app {

namespace {

// Returns a default CapsLockState (both false), which capsLockLabelText turns into "Caps Lock
// Off".
class CapsLockAlwaysOff : public CapsLockReader {
public:
    CapsLockState read() override { return {}; }
};

// libX11 is opened at run time, so the program neither needs X11 headers to
// build nor an X server to start; without either the label reads off.
class X11CapsLock : public CapsLockReader {
public:
    // Each failed step stops the chain and leaves display_ null, so read() returns the default
    // state without calling into the library.
    X11CapsLock() {
        library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library_)
            return;
        openDisplay_ = reinterpret_cast<OpenDisplay>(dlsym(library_, "XOpenDisplay"));
        closeDisplay_ = reinterpret_cast<CloseDisplay>(dlsym(library_, "XCloseDisplay"));
        indicatorState_ = reinterpret_cast<IndicatorState>(dlsym(library_, "XkbGetIndicatorState"));
        queryKeymap_ = reinterpret_cast<QueryKeymap>(dlsym(library_, "XQueryKeymap"));
        keysymToKeycode_ = reinterpret_cast<KeysymToKeycode>(dlsym(library_, "XKeysymToKeycode"));
        // The display is opened only when all five symbols resolved, so read() and the destructor
        // can call them without checking each one.
        if (openDisplay_ && closeDisplay_ && indicatorState_ && queryKeymap_ && keysymToKeycode_)
            display_ = openDisplay_(nullptr);
        if (display_)
            capsLockKey_ = keysymToKeycode_(display_, kCapsLockKeysym);
    }

    // The display is closed before the library is unloaded, because closeDisplay_ points into that
    // library.
    ~X11CapsLock() override {
        if (display_)
            closeDisplay_(display_);
        if (library_)
            dlclose(library_);
    }

    // Copies are deleted because two objects would otherwise close the same display and dlclose
    // the same handle.
    X11CapsLock(const X11CapsLock&) = delete;
    X11CapsLock& operator=(const X11CapsLock&) = delete;

    CapsLockState read() override {
        CapsLockState state;
        if (!display_)
            return state;
        unsigned int indicators = 0;
        // Xlib's Success is 0. On any other result toggledOn stays false.
        if (indicatorState_(display_, kUseCoreKeyboard, &indicators) == 0)
            state.toggledOn = (indicators & kCapsLockIndicator) != 0;
        // XQueryKeymap fills 32 bytes, one bit per keycode 0 to 255. For example, keycode 13 is
        // bit 5 of byte 1 (13 / 8 = 1, 13 % 8 = 5).
        char keys[32] = {};
        queryKeymap_(display_, keys);
        // A keycode of 0 means the keysym had no key, so keyDown stays false.
        if (capsLockKey_ != 0)
            state.keyDown = (keys[capsLockKey_ / 8] & (1 << (capsLockKey_ % 8))) != 0;
        return state;
    }

private:
    // From X11/XKBlib.h and X11/keysymdef.h.
    using Display = void;
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using IndicatorState = int (*)(Display*, unsigned int, unsigned int*);
    using QueryKeymap = int (*)(Display*, char*);
    using KeysymToKeycode = unsigned char (*)(Display*, unsigned long);
    static constexpr unsigned int kUseCoreKeyboard = 0x0100;
    static constexpr unsigned int kCapsLockIndicator = 0x01;
    static constexpr unsigned long kCapsLockKeysym = 0xffe5;

    void* library_ = nullptr;
    Display* display_ = nullptr;
    unsigned char capsLockKey_ = 0;
    OpenDisplay openDisplay_ = nullptr;
    CloseDisplay closeDisplay_ = nullptr;
    IndicatorState indicatorState_ = nullptr;
    QueryKeymap queryKeymap_ = nullptr;
    KeysymToKeycode keysymToKeycode_ = nullptr;
};

}  // namespace

// "xcb" is the name of Qt's X11 platform plugin. Wayland, offscreen and all other platforms get
// the always-off reader.
std::unique_ptr<CapsLockReader> systemCapsLockReader() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11CapsLock>();
    return std::make_unique<CapsLockAlwaysOff>();
}

// For example, a toggle that is on while the key is held gives "Caps Lock Off". Only toggle-on
// with the key up gives "Caps Lock On".
QString capsLockLabelText(CapsLockState state) {
    return state.toggledOn && !state.keyDown ? QStringLiteral("Caps Lock On")
                                             : QStringLiteral("Caps Lock Off");
}

}  // namespace vantor::app
