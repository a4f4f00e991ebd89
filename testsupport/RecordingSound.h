#pragma once
// A sound that plays nothing and keeps what was asked for, for tests.

#include <vector>

#include "richtext/Sound.h"

namespace vantor::richtext {

// Keeps what was played, for tests; installs itself for its lifetime.
class RecordingSound : public Sound {
public:
    RecordingSound();
    ~RecordingSound() override;
    RecordingSound(const RecordingSound&) = delete;
    RecordingSound& operator=(const RecordingSound&) = delete;

    void play(SystemSound sound) override { played_.push_back(sound); }
    const std::vector<SystemSound>& played() const { return played_; }

private:
    std::vector<SystemSound> played_;
};

}  // namespace vantor::richtext
