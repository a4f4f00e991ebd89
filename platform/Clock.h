#pragma once
// Every reading of the clock goes through Clock so that tests can fix it.
// The system's short date form is dd/mm/yyyy and its long time form HH:MM:SS.

#include <string>

namespace vantor::platform {

struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

// The clock in use; the system clock unless a test set another.
const Clock& clock();
// Sets the clock (not owned); nullptr restores the system clock.
void setClock(const Clock* replacement);

std::string shortDate(const LocalDateTime& t);  // "25/12/2008"
std::string longTime(const LocalDateTime& t);   // "09:05:00"

}  // namespace vantor::platform
