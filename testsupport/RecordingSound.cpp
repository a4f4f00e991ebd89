/*
 * Registers itself through setSound on construction and clears it with nullptr on destruction.
 */
#include "testsupport/RecordingSound.h"

namespace vantor::richtext {

RecordingSound::RecordingSound() {
    setSound(this);
}

RecordingSound::~RecordingSound() {
    setSound(nullptr);
}

}  // namespace vantor::richtext
