// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileFolders.h"

#include "FileLocations.h"
#include "FileUtil.h"
#include "RelativePath.h"
#include "UserSettings.h"

namespace qv {

namespace {

// A folder that is not stored, or a missing settings store, falls back to DefaultDocumentFolder().
std::string FolderOrDefault(const char* key) {
  const std::string dir = ReadFileFolder(key);
  return dir.empty() ? DefaultDocumentFolder() : dir;
}

}  // namespace

std::string ReadFileFolder(const char* key) {
  TUserSettings* s = CurrentUserSettings();
  // Without a settings store the answer is empty, the same as for a key that was never written.
  return s ? s->readString("File", key, "") : std::string();
}

std::string DefaultAVIDir() {
  return FolderOrDefault("AVI");
}

std::string DefaultAVISrcDir() {
  return FolderOrDefault("AVISrc");
}

void StoreFileFolder(const char* key, const std::string& fileName) {
  // The name is made absolute first, so a relative file name still stores a full folder; without a
  // settings store nothing is kept.
  if (TUserSettings* s = CurrentUserSettings())
    s->writeString("File", key, ExtractFilePath(AbsoluteFileName(fileName)));
}

}  // namespace qv
