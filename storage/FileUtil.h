// SPDX-License-Identifier: GPL-3.0-or-later
// File system helpers of the storage code. Paths use "/".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Clock.h"

namespace qv {

bool FileExists(const std::string& path);  // an existing file that is no folder
bool DirectoryExists(const std::string& path);
// The last-write time, 0 when the file does not exist.
TDateTime FileLastWriteTime(const std::string& path);

// The folder part including its final "/" ("" for a bare name), and the name after it.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
// path with the extension of its name (from its last ".") replaced by ext ("" removes it).
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);

// The largest text file (project, sequence, settings) that is read: anything larger is no
// file of ours (the largest project takes about 3.3 MB).
inline constexpr uint64_t kMaxTextFileBytes = uint64_t(8) << 20;

// The message for a name that is no regular file (a device, a pipe, a socket): such files are
// never read, since reading them may never end or block.
std::string NotRegularFileText(const std::string& path);
// Opens path for reading only when it is a regular file, without ever waiting on a pipe.
// Answers the descriptor (the caller closes it) and its size, or -1 with errno set when the
// file cannot be opened (a folder gives EISDIR); raises EMorphError(NotRegularFileText) for
// a device, pipe or socket.
int OpenRegularFileForReading(const std::string& path, uint64_t& size);
// The whole file, at most maxBytes of it; raises EMorphError when it cannot be read, is no
// regular file or is larger.
std::string ReadFileBytes(const std::string& path, uint64_t maxBytes = kMaxTextFileBytes);
// Creates the folder with all missing parents (one trailing "/" is ignored). True when the
// folder exists afterwards (paths of fewer than 3 characters count as existing); raises
// EMorphError with the folder and the system's error number when creating it fails.
bool EnsureFolder(const std::string& path);
// Raises EMorphError when an existing file cannot be removed.
void DeleteFileOrRaise(const std::string& path);

}  // namespace qv
