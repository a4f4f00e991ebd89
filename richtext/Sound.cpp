/*
 * Plays every system sound as the toolkit beep, unless setSound() installed a replacement, which
 * sound() then returns.
 */
#include "richtext/Sound.h"

#include <QApplication>

namespace vantor::richtext {

namespace {
Sound* replacementSound = nullptr;
}

void DesktopSound::play(SystemSound) {
    QApplication::beep();
}

Sound& sound() {
    static DesktopSound desktop;
    return replacementSound ? *replacementSound : desktop;
}

void setSound(Sound* replacement) {
    replacementSound = replacement;
}

}  // namespace vantor::richtext
