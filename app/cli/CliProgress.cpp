// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliProgress.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace qv::cli {

namespace {

// sig_atomic_t is the type a signal handler may write; volatile makes each read in Interrupted see
// the handler's store.
volatile std::sig_atomic_t gInterrupted = 0;
// The action replaced by the latest constructor, restored by the destructor.
struct sigaction gPrevious;

// C linkage for a function passed to sigaction as a handler.
extern "C" void OnInterrupt(int) {
  gInterrupted = 1;
}

std::string Duration(int64_t seconds) {
  char buf[32];
  // 3725 seconds gives "1:02:05"; 125 seconds gives "2:05", the minutes unpadded.
  if (seconds >= 3600)
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", (long long)(seconds / 3600),
                  (long long)(seconds / 60 % 60), (long long)(seconds % 60));
  else
    std::snprintf(buf, sizeof buf, "%lld:%02lld", (long long)(seconds / 60),
                  (long long)(seconds % 60));
  return buf;
}

}  // namespace

TInterruptScope::TInterruptScope() {
  // Cleared so that a stop from an earlier scope does not end this run.
  gInterrupted = 0;
  struct sigaction sa = {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second Ctrl+C ends the program
  // The previous action is kept in gPrevious for the destructor.
  sigaction(SIGINT, &sa, &gPrevious);
}

TInterruptScope::~TInterruptScope() {
  sigaction(SIGINT, &gPrevious, nullptr);
}

bool TInterruptScope::Interrupted() {
  // Reads the flag only; it stays set after the scope ends until the next constructor clears it.
  return gInterrupted != 0;
}

TProgressBar::TProgressBar(bool enabled, int64_t total)
    : FEnabled(enabled), FTotal(total), FStart(std::chrono::steady_clock::now()) {}

void TProgressBar::Update(int64_t done) {
  if (!FEnabled) return;
  std::string line = "\r";
  // A total of 0 shows only the count, as convert uses it.
  if (FTotal > 0) {
    constexpr int kWidth = 30;
    // done is clamped to the total; 5 of 20 frames fills 5 * 30 / 20 = 7 of 30 cells.
    const int filled = int(std::min<int64_t>(done, FTotal) * kWidth / FTotal);
    line += "[" + std::string(filled, '#') + std::string(kWidth - filled, '-') + "] ";
    line += std::to_string(done) + "/" + std::to_string(FTotal) + " Bilder";
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    // Estimate from the average time per frame, rounded: 10 s for 5 of 20 frames gives 10 / 5 * 15
    // + 0.5, so "0:30".
    if (done > 0 && done < FTotal)
      line += ", noch " + Duration(int64_t(elapsed / double(done) * double(FTotal - done) + 0.5));
  } else {
    line += std::to_string(done) + " Bilder";
  }
  // Trailing spaces overwrite what a longer previous line left behind, since "\r" only returns to
  // the line start.
  line += "   ";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // Remembered so that Finish ends the line only when something was drawn.
  FDrawn = true;
}

void TProgressBar::Finish() {
  // A disabled or never-updated bar writes nothing; clearing FDrawn makes a second Finish do
  // nothing.
  if (!FDrawn) return;
  std::fputs("\n", stderr);
  FDrawn = false;
}

void TCliRenderHost::FrameWritten(int32_t count) {
  FWritten = count;
  FBar.Update(count);
}

void TCliRenderHost::ProcessMessages() {
  // Polled by the frame loop; turns a pending Ctrl+C into the host's stop request.
  if (TInterruptScope::Interrupted()) FStopped = true;
}

}  // namespace qv::cli
