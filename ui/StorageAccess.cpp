// SPDX-License-Identifier: GPL-3.0-or-later
#include "StorageAccess.h"

#include <cstdlib>

#include "FileFolders.h"
#include "FileLocations.h"
#include "RelativePath.h"
#include "UserSettings.h"

namespace qv {

std::string ReadSettingString(const char* sect, const char* key, const std::string& def) {
  TUserSettings* s = CurrentUserSettings();
  // Without a settings store the default is returned unchanged.
  return s ? s->readString(sect, key, def) : def;
}

int32_t ReadSettingInteger(const char* sect, const char* key, int32_t def) {
  TUserSettings* s = CurrentUserSettings();
  return s ? s->readInteger(sect, key, def) : def;
}

void WriteSettingString(const char* sect, const char* key, const std::string& value) {
  // Without a settings store the write is dropped silently.
  if (TUserSettings* s = CurrentUserSettings()) s->writeString(sect, key, value);
}

void WriteSettingInteger(const char* sect, const char* key, int32_t value) {
  if (TUserSettings* s = CurrentUserSettings()) s->writeInteger(sect, key, value);
}

void WriteSettingFileName(const char* sect, const char* key, const std::string& fileName) {
  WriteSettingString(sect, key, AbsoluteFileName(fileName));
}

std::string FolderOf(const std::string& fileName) {
  // Only '/' counts as separator: "a/b/c.qvp" gives "a/b/", while "c.qvp" gives an empty folder.
  const size_t slash = fileName.find_last_of('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string DefaultProjectDir() {
  std::string dir = ReadFileFolder("ProjDir");
  return dir.empty() ? DefaultDocumentFolder() : dir;
}

namespace {
// The newest value of an input field's history: the first line of its stored list.
int32_t NewestHistoryNumber(const char* histName, int32_t def) {
  const std::string list = ReadSettingString(histName, "Hist", "");
  // The first line ends at the first "\r" or "\n"; an empty list gives an empty line, which parses
  // as no number.
  const std::string first = list.substr(0, list.find_first_of("\r\n"));
  char* end = nullptr;
  const long v = std::strtol(first.c_str(), &end, 10);
  // strtol stops at the first non-digit, so "1920x" gives 1920; a line without digits, 0,
  // negatives or anything above 32768 falls back to def.
  return (end != first.c_str() && v > 0 && v <= 32768) ? int32_t(v) : def;
}
}  // namespace

TSizeProposal ProposedNewMorphSize() {
  TSizeProposal size;
  // The defaults are the member initialisers of TSizeProposal.
  size.Width = NewestHistoryNumber("FormSettings\\HistoryComboBoxWidth", size.Width);
  size.Height = NewestHistoryNumber("FormSettings\\HistoryComboBoxHeight", size.Height);
  return size;
}

}  // namespace qv
