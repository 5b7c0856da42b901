// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileDescriptor.h"
#include "MorphError.h"

namespace qv {

namespace {

[[noreturn]] void RaiseFileError(const std::string& path, const char* what, int err) {
  // The parts are separated by "\r", and the raw error number goes in parentheses.
  throw EMorphError("Die Datei \r" + path + "\r" + what + " (" + std::to_string(err) + ")");
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder counts as no file. An empty path answers
  // false without calling stat.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TDateTime FileLastWriteTime(const std::string& path) {
  struct stat st {};
  // A missing or inaccessible file gives 0, which is 1899-12-30 on this scale.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
  return DateTimeFromTimespec(st.st_mtim);
}

std::string ExtractFilePath(std::string_view path) {
  size_t slash = path.rfind('/');
  // "a/b/c.txt" gives "a/b/", and "c.txt" gives "".
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A dot in the folder part does not count: "f.txt" with ".bak" gives "f.bak", and "a.d/f" with
  // ".x" gives "a.d/f.x".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    dot = path.size();
  return std::string(path.substr(0, dot)) + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string s(path);
  // An empty path becomes "/".
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string NotRegularFileText(const std::string& path) {
  return "Die Datei \r" + path +
         "\rist keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket) und wird nicht "
         "gelesen.";
}

int OpenRegularFileForReading(const std::string& path, uint64_t& size) {
  // O_NONBLOCK: opening a pipe without a writer would otherwise wait for one.
  TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  // The descriptor is negative, so the destructor closes nothing and errno from open survives.
  if (fd.Get() < 0) return -1;
  struct stat st {};
  // fstat checks the descriptor that was opened, not the path again, so the type tested is the
  // type of the opened file.
  if (::fstat(fd.Get(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  // The exception leaves through fd, which closes the descriptor.
  if (!S_ISREG(st.st_mode)) throw EMorphError(NotRegularFileText(path));
  size = uint64_t(st.st_size);
  // Release gives ownership to the caller, so fd's destructor does not close it.
  return fd.Release();
}

std::string ReadFileBytes(const std::string& path, uint64_t maxBytes) {
  uint64_t size = 0;
  TFileDescriptor fd(OpenRegularFileForReading(path, size));
  if (fd.Get() < 0) RaiseFileError(path, "kann nicht geöffnet werden", errno);
  const std::string tooLarge =
      "Die Datei \r" + path + "\rist zu groß (höchstens " + std::to_string(maxBytes) + " Bytes).";
  // The size from fstat is checked before reading, and the bytes read are checked again in the
  // loop.
  if (size > maxBytes) throw EMorphError(tooLarge);
  std::string bytes;
  bytes.reserve(size_t(size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    // A read cut short by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileError(path, "kann nicht gelesen werden", errno);
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + size_t(n) > maxBytes) throw EMorphError(tooLarge);
    bytes.append(buf, size_t(n));
  }
  return bytes;
}

bool EnsureFolder(const std::string& path) {
  std::string dir = path;
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  // Paths under three characters, such as "/" or "", count as existing, which ends the recursion.
  if (dir.size() < 3 || DirectoryExists(dir)) return true;
  std::string parent = ExtractFilePath(dir);
  // Parents are created first: "/home/u/a/b" makes sure "/home/u/a/" exists, and the recursion
  // strips its slash.
  if (parent.size() >= dir.size() || !EnsureFolder(parent)) return false;
  // EEXIST is accepted only when a folder is there, for example one created at the same moment by
  // another process.
  if (::mkdir(dir.c_str(), 0777) != 0 && !(errno == EEXIST && DirectoryExists(dir)))
    throw EMorphError(dir + "\rkann nicht angelegt werden (" + std::to_string(errno) + ")");
  return true;
}

void DeleteFileOrRaise(const std::string& path) {
  // A file that is already gone (ENOENT) is no error.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    RaiseFileError(path, "kann nicht gelöscht werden", errno);
}

}  // namespace qv
