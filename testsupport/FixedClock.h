#pragma once
// A clock that shows the time a test sets.

#include "platform/Clock.h"

namespace vantor::platform {

class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime at) : at_(at) {}
    LocalDateTime now() const override { return at_; }
    void set(LocalDateTime at) { at_ = at; }

private:
    LocalDateTime at_;
};

}  // namespace vantor::platform
