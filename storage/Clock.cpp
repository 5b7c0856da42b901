// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clock.h"

#include <utility>

namespace qv {

namespace {
constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 counted from 1899-12-30

TDateTime WallClock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return DateTimeFromTimespec(ts);
}

// The static is created on the first call. Now and SetClock both reach the same instance through
// here.
TClock& CurrentClock() {
  static TClock clock = WallClock;
  return clock;
}
}  // namespace

TDateTime DateTimeFromTimespec(const timespec& ts) {
  // Example: tv_sec 86400 and tv_nsec 0 give 25569 + 1 = 25570, which is 1970-01-02.
  return kUnixEpochDays + (double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9) / kSecondsPerDay;
}

TDateTime Now() {
  return CurrentClock()();
}

TClock SetClock(TClock clock) {
  TClock previous = std::move(CurrentClock());
  // An empty clock becomes the wall clock again, so Now never calls an empty function.
  CurrentClock() = clock ? std::move(clock) : TClock(WallClock);
  return previous;
}

}  // namespace qv
