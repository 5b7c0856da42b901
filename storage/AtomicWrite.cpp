// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

#include "FileDescriptor.h"
#include "FileUtil.h"
#include "MorphError.h"
#include "WriteFaults.h"

namespace qv {

namespace {

using TPieces = std::span<const std::string_view>;

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = writes::Write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(size_t(n));
  }
  return 0;
}

int WritePieces(int fd, TPieces pieces) {
  for (std::string_view piece : pieces)
    if (int err = WriteAll(fd, piece)) return err;
  return 0;
}

uint64_t TotalSize(TPieces pieces) {
  uint64_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  return size;
}

// The file a path names, through symbolic links (the link itself stays).
std::string ResolveLinks(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  return path;
}

std::string WriteFailureText(const std::string& path, const std::string& reason) {
  return "Die Datei \r" + path + "\rkann nicht gespeichert werden:\r" + reason;
}

[[noreturn]] void RaiseWriteError(const std::string& path, const std::string& reason) {
  throw EMorphError(WriteFailureText(path, reason));
}

std::string WriteErrorReason(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return "Der Datenträger ist voll.";
    case EACCES:
    case EPERM:
    case EROFS:
      return "Keine Berechtigung zum Schreiben.";
    case ENAMETOOLONG:
      return "Der Dateiname ist zu lang.";
    case ENOENT:
    case ENOTDIR:
      return "Der Ordner existiert nicht.";
    case EFBIG:
      return "Die Datei wird zu groß.";
    default:
      return std::string(std::strerror(err)) + " (" + std::to_string(err) + ")";
  }
}

// Raises unless target (path with its links resolved) is missing or a regular file the user
// may write.
void CheckReplaceable(const std::string& path, const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    RaiseWriteError(path, WriteErrorReason(errno));
  }
  if (!S_ISREG(st.st_mode))
    RaiseWriteError(path,
                    "Sie ist keine gewöhnliche Datei (ein Gerät, eine Pipe, ein Socket "
                    "oder eine Verknüpfung ins Leere).");
  if (::access(target.c_str(), W_OK) != 0) RaiseWriteError(path, WriteErrorReason(errno));
}

// The hidden temporary files of the writer: ".qv", the process id in 8 and a random number in
// 12 hex digits, ".tmp". Short, so that a target name of up to 255 bytes still works.
constexpr std::string_view kTempPrefix = ".qv";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kTempDigits = 20;

std::string TempName() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char digits[kTempDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x%012llx", unsigned(::getpid()),
                static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFULL));
  return std::string(kTempPrefix) + digits + std::string(kTempSuffix);
}

// The process id in a temporary name of ours, -1 for any other name.
pid_t TempOwner(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempDigits + kTempSuffix.size() ||
      !name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix))
    return -1;
  const std::string_view digits = name.substr(kTempPrefix.size(), kTempDigits);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(uint8_t(c)); }))
    return -1;
  return pid_t(std::stoul(std::string(digits.substr(0, 8)), nullptr, 16));
}

timespec CurrentTime() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

const timespec kProgramStart = CurrentTime();

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A temporary file of ours that a killed writer left: older than this program, and its
// process is gone (another copy that is saving right now keeps its file).
bool IsLeftover(const std::string& file, pid_t owner) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!Before(st.st_mtim, kProgramStart)) return false;
  return owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH);
}

// True at the first save in folder during this run. Leftovers are looked for only then: a
// temporary file that is older than this program was there already, and a folder of many files
// (exported frames) is not read again at every save.
bool FirstSaveIn(const std::string& folder) {
  static std::mutex lock;
  static std::set<std::string> folders;
  std::lock_guard<std::mutex> guard(lock);
  return folders.insert(folder).second;
}

void RemoveLeftovers(const std::string& folder) {
  if (!FirstSaveIn(folder)) return;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TempOwner(entry->d_name);
    const std::string file = folder + entry->d_name;
    if (owner > 0 && IsLeftover(file, owner)) ::unlink(file.c_str());
  }
  ::closedir(dir);
}

// A new file in folder, created exclusively; answers its descriptor and name.
int CreateTempIn(const std::string& folder, mode_t mode, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = folder + TempName();
    int fd = writes::Open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The old file's owner, group and mode on the new one; an owner or a group the user may not
// give is left as it is. Answers 0 or the error number.
int TakeOverOwnership(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, uid_t(-1), old.st_gid);
  return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

// The new content into the temporary file, flushed to the disk. Answers 0 or the error number.
int FillTemp(int fd, TPieces pieces, const struct stat* old) {
  if (int err = WritePieces(fd, pieces)) return err;
  if (old)
    if (int err = TakeOverOwnership(fd, *old)) return err;
  if (writes::Sync(fd) != 0) return errno;
  return 0;
}

int ReadWhole(int fd, std::string& bytes) {
  char buf[65536];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(buf, size_t(n));
    at += n;
  }
}

// Writes the pieces from the start of the open file and cuts it after them.
int Overwrite(int fd, TPieces pieces) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
  if (int err = WritePieces(fd, pieces)) return err;
  if (::ftruncate(fd, off_t(TotalSize(pieces))) != 0) return errno;
  return writes::Sync(fd) == 0 ? 0 : errno;
}

// A file with several names (hard links) is written in place: renaming a new file over one of
// its names would part that name from the others, which would go on showing the old content.
// It is done only once the complete new content was written to the temporary file and synced,
// so that all that can fail early (no room, no permission, a write error) has failed before
// the first byte of the file changes; then the room is reserved in the file itself, and should
// writing in place fail even so, the old bytes are written back. Answers 0 or the error number.
int WriteThrough(const std::string& target, TPieces pieces) {
  TFileDescriptor fd(writes::Open(target.c_str(), O_RDWR | O_CLOEXEC, 0));
  if (fd.Get() < 0) return errno;
  if (writes::Reserve(fd.Get(), TotalSize(pieces)) != 0) return errno;
  std::string old;
  if (int err = ReadWhole(fd.Get(), old)) return err;
  const int err = Overwrite(fd.Get(), pieces);
  const std::string_view oldBytes = old;
  if (err != 0) (void)Overwrite(fd.Get(), TPieces(&oldBytes, 1));
  return err;
}

void SyncFolderOf(const std::string& path) {
  std::string dir = ExtractFilePath(path);
  TFileDescriptor fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) ::fsync(fd.Get());
}

}  // namespace

std::string WriteErrorText(const std::string& path, int err) {
  return WriteFailureText(path, WriteErrorReason(err));
}

void CheckFileReplaceable(const std::string& path) {
  CheckReplaceable(path, ResolveLinks(path));
}

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
  WriteFileAtomic(path, TPieces(&bytes, 1));
}

void WriteFileAtomic(const std::string& path, TPieces pieces) {
  const std::string target = ResolveLinks(path);
  CheckReplaceable(path, target);
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  const bool linked = replacing && old.st_nlink > 1;
  const std::string folder = ExtractFilePath(target);
  RemoveLeftovers(folder);
  std::string tempName;
  // Until it has the old file's owner and mode, the new file is the user's alone.
  TFileDescriptor fd(CreateTempIn(folder, replacing ? 0600 : 0666, tempName));
  if (fd.Get() < 0) RaiseWriteError(path, WriteErrorReason(errno));
  int err = FillTemp(fd.Get(), pieces, replacing ? &old : nullptr);
  if (::close(fd.Release()) != 0 && err == 0) err = errno;
  if (err == 0 && linked) err = WriteThrough(target, pieces);
  if (err == 0 && !linked && writes::Rename(tempName.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0 || linked) ::unlink(tempName.c_str());
  if (err != 0) RaiseWriteError(path, WriteErrorReason(err));
  SyncFolderOf(target);
}

void CopyFileAtomic(const std::string& from, const std::string& to) {
  WriteFileAtomic(to, ReadFileBytes(from));
}

}  // namespace qv
