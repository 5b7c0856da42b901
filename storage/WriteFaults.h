// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls of the file writers, with a seam for tests: a test arms a failure of the
// n-th open, write, fsync or rename from now on, or a full disk after a number of bytes, and
// the real write runs until that point. Unarmed, each call is the plain system call.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace qv {

enum class TWriteStep { Open, Write, Sync, Rename };

// The nth call (1 = the next one) of step fails with err; the calls before it and after it
// run normally.
void InjectWriteFailure(TWriteStep step, int32_t nth, int err);
// Writes and space reservations beyond bytes more bytes fail with ENOSPC (a write that crosses
// the limit writes the bytes up to it).
void InjectDiskFull(uint64_t bytes);
void ClearWriteFaults();

// Clears the armed failures when it goes.
class TWriteFaultScope {
 public:
  TWriteFaultScope() = default;
  ~TWriteFaultScope() { ClearWriteFaults(); }
  TWriteFaultScope(const TWriteFaultScope&) = delete;
  TWriteFaultScope& operator=(const TWriteFaultScope&) = delete;
};

// The calls every writer of the storage and the engine makes (errno set on failure).
namespace writes {
int Open(const char* path, int flags, mode_t mode);
ssize_t Write(int fd, const void* data, size_t size);
int Sync(int fd);
int Rename(const char* from, const char* to);
// Reserves size bytes of the file's space without changing its length or content; 0 also where
// the file system cannot reserve.
int Reserve(int fd, uint64_t size);
}  // namespace writes

}  // namespace qv
