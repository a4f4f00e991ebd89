/*
 * Reads the local time from the system clock, or from a replacement a test installs, and formats a
 * reading as day/month/year or hours:minutes:seconds with zero padding.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace vantor::platform {

LocalDateTime SystemClock::now() const {
    std::time_t seconds = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0, so December 2008 arrives as 108 and 11 and
    // leaves as 2008 and 12.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

namespace {
const Clock* replacementClock = nullptr;
}

const Clock& clock() {
    static const SystemClock system;
    // The system clock is built on first use; a replacement stays in force until
    // setClock(nullptr).
    return replacementClock ? *replacementClock : system;
}

void setClock(const Clock* replacement) {
    replacementClock = replacement;
}

std::string shortDate(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", t.day, t.month, t.year);
    return text;
}

std::string longTime(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

}  // namespace vantor::platform
