// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileHst.h"

#include <algorithm>
#include <vector>

#include "FileUtil.h"
#include "RelativePath.h"
#include "UserSettings.h"

namespace qv {

namespace {

constexpr const char* kSection = "FileHist";
constexpr size_t kPrefixLength = 3;  // "&", the digit and the blank

// k 1 gives "F1". The key is '0' + k, so past 9 it goes on with the characters after '9'.
std::string StoredKey(int k) {
  return std::string("F") + char('0' + k);
}

// The file of an entry's text "&n path".
std::string EntryPath(const std::string& text) {
  // "&1 /a.qvp" gives "/a.qvp". A text of three characters or fewer gives "".
  return text.size() > kPrefixLength ? text.substr(kPrefixLength) : std::string();
}

// FLoading stays set for the guard's lifetime, also when an exception leaves. This lets
// MenuAppendFile, when called from Load, skip reloading.
class TLoadingGuard {
 public:
  explicit TLoadingGuard(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TLoadingGuard() { FFlag = false; }
  TLoadingGuard(const TLoadingGuard&) = delete;
  TLoadingGuard& operator=(const TLoadingGuard&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

int32_t TFileHistory::LastEntryCommand() const {
  // Any last command outside 270..279, the 0 of an empty menu among them, gives 269, so loops up
  // to the result run zero times.
  int32_t last = FMenu ? FMenu->LastCommand() : 0;
  return (last >= kFirstCommand && last <= kLastCommand) ? last : kFirstCommand - 1;
}

void TFileHistory::MenuAppendFile(const std::string& name, bool save) {
  if (!FMenu || name.empty()) return;
  // The stored list is reloaded first unless Load itself is calling.
  if (!FLoading) Load();
  const std::string filename = AbsoluteFileName(name);
  std::vector<std::string> list{filename};
  const int32_t last = LastEntryCommand();
  // Every entry item is deleted, and entries other than the new file are collected in menu order
  // behind it. Example: entries /a, /b and a new /b give the list /b, /a, appended as "&1 /b"
  // (270) and "&2 /a" (271).
  for (int32_t id = kFirstCommand; id <= last; ++id) {
    std::string text;
    if (!FMenu->FindText(id, text)) continue;
    std::string path = EntryPath(text);
    if (!path.empty() && path != filename) list.push_back(path);
    FMenu->DeleteItem(id);
  }
  // Only the first nine are kept, so the oldest entries drop off.
  if (list.size() > size_t(kMaxEntries)) list.resize(kMaxEntries);
  for (size_t n = 1; n <= list.size(); ++n)
    FMenu->AppendItem(kFirstCommand - 1 + int32_t(n), "&" + std::to_string(n) + " " + list[n - 1]);
  if (save) SaveFileHist();
}

std::string TFileHistory::GetMenuFileHistory(int32_t id) const {
  std::string text;
  if (!FMenu || !FMenu->FindText(id, text)) return {};
  size_t blank = text.find(' ');
  return blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

std::string TFileHistory::GetMenuFileTop() {
  Load();
  return GetMenuFileHistory(kFirstCommand);
}

void TFileHistory::Load() {
  if (!FUserSettings) return;
  bool allPresent = true;
  {
    TLoadingGuard guard(FLoading);
    // The loop stops at the first key that is missing or empty. Each existing file goes to the
    // top, so the last one read ends up as &1.
    for (int k = 1; '0' + k <= '~'; ++k) {
      const std::string value = FUserSettings->readString(kSection, StoredKey(k), "");
      if (value.empty()) break;
      if (FileExists(value)) {
        MenuAppendFile(value, false);
        continue;
      }
      allPresent = false;
      // A file that is gone also loses its menu entry, and the settings are rewritten once loading
      // ends.
      for (int32_t id = kFirstCommand; FMenu && id <= kLastCommand; ++id) {
        std::string text;
        if (FMenu->FindText(id, text) && EntryPath(text) == value) {
          FMenu->DeleteItem(id);
          break;
        }
      }
    }
  }
  if (!allPresent) SaveFileHist();
}

void TFileHistory::SaveFileHist() {
  if (!FMenu || !FUserSettings) return;
  int k = 1;
  // The loop walks from the oldest entry up to 270, so F1 is the oldest, as Load expects. Entries
  // whose file is gone are skipped without leaving a gap in the keys.
  for (int32_t id = LastEntryCommand(); id >= kFirstCommand && k <= kMaxEntries; --id) {
    const std::string path = GetMenuFileHistory(id);
    if (FileExists(path)) FUserSettings->writeString(kSection, StoredKey(k++), path);
  }
  // An empty value ends the list for Load's loop.
  if (k <= kMaxEntries) FUserSettings->writeString(kSection, StoredKey(k), "");
}

}  // namespace qv
