#pragma once
// The system sounds the windows play, all through one seam so tests can hear
// them. Every sound is played without waiting.

#include <vector>

namespace vantor::richtext {

enum class SystemSound {
    Beep,             // the plain beep
    MailBeep,         // the standard mail beep (the length warning)
    Information,      // the information beep
    OpenApplication,  // the sound event "Open Application"
};

class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(SystemSound sound) = 0;
};

// The desktop has no named sound events: every sound is the toolkit's beep.
class DesktopSound : public Sound {
public:
    void play(SystemSound sound) override;
};

// The sound in use; the desktop one unless a test set another.
Sound& sound();
// Sets the sound (not owned); nullptr restores the desktop one.
void setSound(Sound* replacement);

}  // namespace vantor::richtext
