// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteFaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <mutex>

namespace qv {

namespace {

struct TFaultState {
  // A TWriteStep value indexes these arrays.
  int32_t Countdown[4] = {0, 0, 0, 0};  // by TWriteStep; 0 = not armed
  int Error[4] = {0, 0, 0, 0};
  // The maximum stands for no full disk armed; Consume leaves it unchanged.
  uint64_t SpaceLeft = std::numeric_limits<uint64_t>::max();
};

struct TArmedFaults : TFaultState {
  // The lock is kept outside TFaultState so that ClearWriteFaults can reset the data by assignment
  // without touching the mutex.
  std::mutex Lock;
};

// Unarmed calls check only this flag and take no lock.
std::atomic<bool> gArmed{false};

TArmedFaults& Faults() {
  static TArmedFaults faults;
  return faults;
}

// True when this call of step is the one armed to fail; sets errno then.
bool FailsNow(TWriteStep step) {
  if (!gArmed.load(std::memory_order_acquire)) return false;
  TArmedFaults& f = Faults();
  std::lock_guard<std::mutex> lock(f.Lock);
  int32_t& countdown = f.Countdown[int(step)];
  // With nth 3 the countdown goes 3 to 2 and 2 to 1 without failing, and the third call reaches 0
  // and fails. After that the count stays at 0 and later calls run normally.
  if (countdown <= 0 || --countdown > 0) return false;
  errno = f.Error[int(step)];
  return true;
}

// How many of size bytes still fit on the simulated disk (all when no full disk is armed).
size_t Room(size_t size) {
  if (!gArmed.load(std::memory_order_acquire)) return size;
  TArmedFaults& f = Faults();
  std::lock_guard<std::mutex> lock(f.Lock);
  return size_t(std::min<uint64_t>(size, f.SpaceLeft));
}

void Consume(size_t bytes) {
  if (!gArmed.load(std::memory_order_acquire)) return;
  TArmedFaults& f = Faults();
  std::lock_guard<std::mutex> lock(f.Lock);
  if (f.SpaceLeft != std::numeric_limits<uint64_t>::max()) f.SpaceLeft -= bytes;
}

}  // namespace

void InjectWriteFailure(TWriteStep step, int32_t nth, int err) {
  TArmedFaults& f = Faults();
  std::lock_guard<std::mutex> lock(f.Lock);
  // An nth of 0 or less arms nothing for this step, because FailsNow checks countdown <= 0 first.
  f.Countdown[int(step)] = nth;
  f.Error[int(step)] = err;
  gArmed.store(true, std::memory_order_release);
}

void InjectDiskFull(uint64_t bytes) {
  TArmedFaults& f = Faults();
  std::lock_guard<std::mutex> lock(f.Lock);
  f.SpaceLeft = bytes;
  gArmed.store(true, std::memory_order_release);
}

void ClearWriteFaults() {
  TArmedFaults& f = Faults();
  std::lock_guard<std::mutex> lock(f.Lock);
  static_cast<TFaultState&>(f) = TFaultState{};
  gArmed.store(false, std::memory_order_release);
}

namespace writes {

int Open(const char* path, int flags, mode_t mode) {
  if (FailsNow(TWriteStep::Open)) return -1;
  return ::open(path, flags, mode);
}

ssize_t Write(int fd, const void* data, size_t size) {
  if (FailsNow(TWriteStep::Write)) return -1;
  const size_t room = Room(size);
  // A write of zero bytes still reaches the system call.
  if (room == 0 && size > 0) {
    errno = ENOSPC;
    return -1;
  }
  // Only the bytes that fit are passed on, so a write that crosses the limit ends as a short
  // write.
  const ssize_t n = ::write(fd, data, room);
  if (n > 0) Consume(size_t(n));
  return n;
}

int Sync(int fd) {
  if (FailsNow(TWriteStep::Sync)) return -1;
  return ::fsync(fd);
}

int Rename(const char* from, const char* to) {
  if (FailsNow(TWriteStep::Rename)) return -1;
  return std::rename(from, to);
}

// Reserve checks only the simulated full disk; no armed step failure applies to it.
int Reserve(int fd, uint64_t size) {
  if (size == 0) return 0;
  if (Room(size) < size) {
    errno = ENOSPC;
    return -1;
  }
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0) return 0;
  // File systems without fallocate count as success, so callers are not stopped there.
  return errno == EOPNOTSUPP || errno == ENOSYS ? 0 : -1;
}

}  // namespace writes

}  // namespace qv
