// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelativePath.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "CaseFold.h"
#include "FileUtil.h"
#include "TextEncoding.h"

namespace qv {

namespace {

// Turns file names into the relative form stored in project files, and back again. StoredFileName
// makes both paths absolute with AbsoluteFileName, relates them with MakeRelativePath and escapes
// stray bytes. ResolveStoredFileName undoes the escape, turns "\" into "/", and expands the name
// against base with ExpandRelativePath. ResolveCaseBlind then walks the path one part at a time,
// testing existence with lstat and scanning the folder without regard to case where the exact name
// is missing. Windows drive paths skip both directions apart from the escape.
bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring case (the smallest such name, so that
// the choice does not depend on the order of the folder); empty when there is none.
std::string FindEntryCaseBlind(const std::string& folder, const std::string& name) {
  // An error opening or reading the folder ends the loop and gives an empty result, the same as no
  // match.
  std::error_code ec;
  std::string best;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (SameText(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  return best;
}

// A name that starts with a Windows drive: a letter, ":" and "\" or "/" (a ":" elsewhere is
// part of a name).
bool IsWindowsDrivePath(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return name.size() >= 3 && letter(name[0]) && name[1] == ':' &&
         (name[2] == '\\' || name[2] == '/');
}

}  // namespace

std::string MakeRelativePath(const std::string& file, const std::string& base) {
  const std::string B = IncludeTrailingPathDelimiter(base);
  const std::string name = ExtractFileName(file);
  const std::string dir = ExtractFilePath(file);
  // i becomes the length of the common prefix of dir and B, then moves back to just after a '/',
  // so it never ends inside a folder name: for dir "/a/bc/" and B "/a/bd/" the prefix "/a/b" is
  // cut back to "/a/".
  size_t i = 0;
  const size_t n = std::min(dir.size(), B.size());
  while (i < n && dir[i] == B[i]) ++i;
  while (i > 0 && B[i - 1] != '/') --i;
  // An i of 1 means only the leading "/" matches, and the absolute file is returned as it is.
  if (i <= 1) return file;  // nothing in common but the root
  std::string result;
  // Adds one "../" for each folder of base below the common part: with B "/a/bd/x/" and i 3, two
  // '/' follow, which gives "../../".
  for (size_t k = i; k < B.size(); ++k)
    if (B[k] == '/') result += "../";
  return result + dir.substr(i) + name;
}

std::string ExpandRelativePath(const std::string& rel, const std::string& base) {
  std::string r = rel;
  std::string b = IncludeTrailingPathDelimiter(base);
  while (r.starts_with("../") || r.starts_with("..\\")) {
    r.erase(0, 3);
    // Takes the folder of b without its final '/', dropping one folder; at "/" b stays as it is,
    // so surplus "../" parts stop at the root.
    if (b.size() > 1) b = ExtractFilePath(b.substr(0, b.size() - 1));
    if (b.empty()) b = "/";
  }
  return b + r;
}

std::string ResolveCaseBlind(const std::string& path) {
  // A path that exists is returned untouched, so the folder scans run only for paths that are
  // missing.
  if (path.empty() || PathExists(path)) return path;
  std::string resolved = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(pos, next - pos);
    pos = next + 1;
    // Empty parts, from "//" or a final "/", and "." and ".." are kept as written without any
    // lookup.
    if (part.empty() || part == "." || part == "..") {
      resolved += part;
    } else if (PathExists(resolved + part)) {
      resolved += part;
    } else {
      // resolved is the prefix matched so far, ending in '/' or empty for a relative path, which
      // FindEntryCaseBlind reads as the working folder.
      std::string entry = FindEntryCaseBlind(resolved, part);
      // When one level has no match, the whole input comes back rather than a partly resolved
      // path.
      if (entry.empty()) return path;
      resolved += entry;
    }
    // A separator is added back only where the input had one, so a final '/' survives.
    if (next < path.size()) resolved += '/';
  }
  return resolved;
}

std::string ResolveStoredFileName(const std::string& stored, const std::string& base) {
  std::string name = UnescapeNonUtf8(stored);
  if (name.empty() || IsWindowsDrivePath(name)) return name;
  std::replace(name.begin(), name.end(), '\\', '/');
  // base goes through IncludeTrailingPathDelimiter inside ExpandRelativePath, so it is taken as
  // the folder itself.
  if (name[0] != '/') name = ExpandRelativePath(name, AbsoluteFileName(base));
  return ResolveCaseBlind(AbsoluteFileName(name));
}

std::string StoredFileName(const std::string& fileName, const std::string& base) {
  if (fileName.empty() || IsWindowsDrivePath(fileName)) return EscapeNonUtf8(fileName);
  return EscapeNonUtf8(MakeRelativePath(AbsoluteFileName(fileName), AbsoluteFileName(base)));
}

std::string AbsoluteFileName(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  // When absolute fails, the input comes back unchanged instead of an error.
  return ec ? path : p.lexically_normal().string();
}

std::string AbsoluteFolderOf(const std::string& fileName) {
  return ExtractFilePath(AbsoluteFileName(fileName));
}

}  // namespace qv
