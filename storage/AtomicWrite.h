// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file as a whole without ever leaving a torn or lost one, and the German texts of
// its failures. Paths use "/".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qv {

// Replaces the file as a whole: the bytes go into a new hidden file in the same folder, which
// is flushed to the disk and then renamed over the old one, so that a failure at any point
// leaves the old file as it was. A symbolic link is followed. The new file keeps the old one's
// mode and, where permitted, its owner and group; a file with several names (hard links) keeps
// them all. A file the user may not write, and anything that is no regular file (a device, a
// pipe, a socket), is refused. Leftovers of a writer that was killed (older than this program)
// are removed from the folder. Raises EMorphError with WriteErrorText on failure.
void WriteFileAtomic(const std::string& path, std::string_view bytes);
// The same with the bytes given in pieces, written one after the other.
void WriteFileAtomic(const std::string& path, std::span<const std::string_view> pieces);
// Copies the file from over to through WriteFileAtomic: an old file at to stays as it was
// unless the copy is complete. Raises EMorphError when from cannot be read or to be written.
void CopyFileAtomic(const std::string& from, const std::string& to);
// Raises EMorphError with WriteErrorText when path exists and may not be replaced by
// WriteFileAtomic (see there).
void CheckFileReplaceable(const std::string& path);
// "Die Datei <path> kann nicht gespeichert werden: <reason>", the reason in German from the
// system's error number.
std::string WriteErrorText(const std::string& path, int err);

}  // namespace qv
