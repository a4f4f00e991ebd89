#include "richtext/Sound.h"

#include <QApplication>

namespace vantor::richtext {

namespace {
Sound* replacementSound = nullptr;
}

void DesktopSound::play(SystemSound) {
    QApplication::beep();
}

RecordingSound::RecordingSound() {
    setSound(this);
}

RecordingSound::~RecordingSound() {
    setSound(nullptr);
}

Sound& sound() {
    static DesktopSound desktop;
    return replacementSound ? *replacementSound : desktop;
}

void setSound(Sound* replacement) {
    replacementSound = replacement;
}

}  // namespace vantor::richtext
