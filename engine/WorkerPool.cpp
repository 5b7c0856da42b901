// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace qv {

TWorkerPool::TWorkerPool(int threads) {
  // Workers get indexes 1 .. threads - 1; index 0 is the caller of Run, so threads of 1 or less
  // creates no workers.
  for (int i = 1; i < std::max(threads, 1); ++i) FWorkers.emplace_back([this, i] { WorkerLoop(i); });
}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // FQuit is set under FMutex so that a worker between its predicate check and its wait cannot
    // miss the notification.
    FQuit = true;
  }
  FWake.notify_all();
  for (auto& t : FWorkers) t.join();
}

namespace {

// How long a thread spins for what it waits for before it sleeps: the parts of one frame (index
// map, pixels) follow each other within microseconds.
constexpr auto kSpinTime = std::chrono::microseconds(300);

// Spins until done() or the spin time is over; whether done() became true.
template <typename TDone>
bool SpinUntil(TDone done) {
  const auto until = std::chrono::steady_clock::now() + kSpinTime;
  for (;;) {
    // The clock is read only every 64 checks, so that spinning is not dominated by the cost of the
    // clock.
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      SpinPause();
    }
    if (std::chrono::steady_clock::now() >= until) return done();
  }
}

}  // namespace

void TWorkerPool::Run(const std::function<void(int)>& part) {
  if (FWorkers.empty()) {
    part(0);
    return;
  }
  std::lock_guard<std::mutex> running(FRunMutex);
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FJob = &part;
    // FPending is set before the generation changes, so that no worker can finish and decrement it
    // before it holds the full count.
    FPending.store(int(FWorkers.size()));
    FGeneration.fetch_add(1);
  }
  FWake.notify_all();
  part(0);
  // The caller spins for up to kSpinTime, then sleeps on FDone.
  if (!SpinUntil([this] { return FPending.load(std::memory_order_acquire) == 0; })) {
    std::unique_lock<std::mutex> lock(FMutex);
    FDone.wait(lock, [this] { return FPending.load() == 0; });
  }
  std::lock_guard<std::mutex> lock(FMutex);
  FJob = nullptr;
}

void TWorkerPool::WorkerLoop(int index) {
  uint64_t seen = 0;
  for (;;) {
    SpinUntil([&] { return FGeneration.load(std::memory_order_acquire) != seen; });
    const std::function<void(int)>* job;
    {
      std::unique_lock<std::mutex> lock(FMutex);
      // Returns at once when spinning already saw the new generation; FQuit is checked first, so
      // the pool stops even if a job was posted.
      FWake.wait(lock, [&] { return FQuit || FGeneration.load() != seen; });
      if (FQuit) return;
      seen = FGeneration.load();
      job = FJob;
    }
    (*job)(index);
    {
      std::lock_guard<std::mutex> lock(FMutex);
      // The decrement happens under FMutex so that the caller cannot check FPending and start
      // waiting between the last decrement and its notification.
      if (FPending.fetch_sub(1) == 1) FDone.notify_one();
    }
  }
}

namespace {
std::unique_ptr<TWorkerPool> gPool;
}

TWorkerPool& SynthesisPool() {
  // hardware_concurrency answers 0 when it cannot tell; max turns that into 1, the caller's thread
  // only.
  if (!gPool) gPool = std::make_unique<TWorkerPool>(int(std::max(1u, std::thread::hardware_concurrency())));
  return *gPool;
}

void SetSynthesisThreads(int threads) {
  threads = std::max(threads, 1);
  if (gPool && gPool->Threads() == threads) return;
  // The old pool is destroyed first, joining its workers before the new threads start.
  gPool.reset();
  gPool = std::make_unique<TWorkerPool>(threads);
}

}  // namespace qv
