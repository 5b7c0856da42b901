// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserSettingsMerge.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "CaseFold.h"
#include "FileHst.h"
#include "HistoryItems.h"
#include "UserSettings.h"

namespace qv {

namespace {

// The recent-files section is never merged key by key: MergeSection hands it to MergeRecentFiles,
// which rebuilds the whole section.
constexpr const char* kRecentSection = "FileHist";
constexpr const char* kHistoryKey = "Hist";

using TSameEntry = std::function<bool(const std::string&, const std::string&)>;

std::string ValueOf(const TIniStream& doc, const std::string& section, const std::string& key) {
  const TIniSection* s = doc.getSectionByName(section);
  return s ? s->getString(key) : std::string();
}

// The names of the key lines, once each, and the lines without a key.
void KeysOf(const TIniSection* s, TStringList& keys, TStringList& plain) {
  // A section missing from a document adds nothing, so a section present only in mine contributes
  // all of its keys.
  if (!s) return;
  for (const TIniLine& line : s->Lines()) {
    if (line.Name.empty())
      plain.push_back(line.Value);
    else if (std::none_of(keys.begin(), keys.end(),
                          [&](const std::string& k) { return SameText(k, line.Name); }))
      keys.push_back(line.Name);
  }
}

bool Contains(const TStringList& list, const std::string& entry, const TSameEntry& same) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& e) { return same(e, entry); });
}

// Lists newest first: mine without what the other copy removed, the other copy's new entries
// after mine's own new ones, at most cap entries.
TStringList MergeLists(const TStringList& base, const TStringList& disk, const TStringList& mine,
                       const TSameEntry& same, size_t cap) {
  // The entries the other copy added: those on disk that are neither in base nor in mine, each
  // taken once.
  TStringList theirs;
  for (const std::string& d : disk)
    if (!Contains(base, d, same) && !Contains(mine, d, same) && !Contains(theirs, d, same))
      theirs.push_back(d);
  TStringList merged;
  bool placed = false;
  for (const std::string& m : mine) {
    const bool old = Contains(base, m, same);
    if (old && !Contains(disk, m, same)) continue;  // the other copy removed it
    // The first entry of mine that was already in base ends this copy's new entries, and the other
    // copy's new ones go just before it. Example: base [a,b], disk [x,a,b], mine [y,a] gives
    // theirs [x], then [y], then x before a: [y,x,a].
    if (old && !placed) {
      merged.insert(merged.end(), theirs.begin(), theirs.end());
      placed = true;
    }
    merged.push_back(m);
  }
  // When mine holds no entry from base, the other copy's new entries follow all of mine.
  if (!placed) merged.insert(merged.end(), theirs.begin(), theirs.end());
  // The list is newest first, so the cut drops the oldest entries.
  if (merged.size() > cap) merged.resize(cap);
  return merged;
}

std::string RecentKey(size_t k) {
  return std::string("F") + char('0' + k);
}

// The recent files, newest first (stored oldest first, ending at the first empty key).
TStringList RecentFiles(const TIniStream& doc) {
  TStringList list;
  // The keys run from F1 through the ASCII characters after '9' up to '~', 78 keys at most.
  for (size_t k = 1; '0' + k <= '~'; ++k) {
    std::string value = ValueOf(doc, kRecentSection, RecentKey(k));
    // The first empty key ends the list, so entries after a gap are not read.
    if (value.empty()) break;
    // Inserting at the front turns the stored oldest-first order into newest first.
    list.insert(list.begin(), std::move(value));
  }
  return list;
}

void MergeRecentFiles(const TIniStream& base, const TIniStream& disk, const TIniStream& mine,
                      TIniStream& result) {
  const TStringList b = RecentFiles(base), m = RecentFiles(mine);
  // When this copy did not change the list, the section copied from disk into result stays as it
  // is.
  if (m == b) return;
  const TStringList merged =
      MergeLists(b, RecentFiles(disk), m, std::equal_to<std::string>(), TFileHistory::kMaxEntries);
  result.ClearSection(kRecentSection);
  // The list is written back oldest first: the last merged entry becomes F1.
  for (size_t k = 1; k <= merged.size(); ++k)
    result.WriteString(kRecentSection, RecentKey(k), merged[merged.size() - k]);
}

TStringList HistoryItems(const std::string& stored) {
  return SplitLines(SettingValueOfStored(stored));
}

std::string MergedHistory(const std::string& base, const std::string& disk,
                          const std::string& mine) {
  const TStringList d = HistoryItems(disk), m = HistoryItems(mine);
  // The cap is never below either list's length, so a merge cannot shorten a history that is
  // already longer than the default maximum.
  const size_t cap = std::max({size_t(THistoryItems::kDefaultMaxHistory), d.size(), m.size()});
  const TStringList merged = MergeLists(HistoryItems(base), d, m, SameText, cap);
  std::string joined;
  for (const std::string& item : merged) joined += (joined.empty() ? "" : "\r\n") + item;
  return StoredSettingValue(joined);
}

void MergeSection(const std::string& name, const TIniStream& base, const TIniStream& disk,
                  const TIniStream& mine, TIniStream& result) {
  if (SameText(name, kRecentSection)) {
    MergeRecentFiles(base, disk, mine, result);
    return;
  }
  TStringList keys, basePlain, minePlain;
  KeysOf(base.getSectionByName(name), keys, basePlain);
  KeysOf(mine.getSectionByName(name), keys, minePlain);
  if (minePlain != basePlain) {  // a section written as a list: this copy's list wins whole
    result.ClearSection(name);
    // When mine has no such section, the clear alone removes it from the result.
    if (const TIniSection* s = mine.getSectionByName(name)) result.AddSection(name, s->Clone());
    return;
  }
  // The keys come from base and mine; a key whose value is the same in both keeps the value the
  // disk has.
  for (const std::string& key : keys) {
    const std::string b = ValueOf(base, name, key), m = ValueOf(mine, name, key);
    if (m == b) continue;
    const std::string d = ValueOf(disk, name, key);
    // The entries are merged only when the other copy changed the history too; otherwise this
    // copy's value is written whole.
    const bool history = SameText(key, kHistoryKey) && d != b;
    result.WriteString(name, key, history ? MergedHistory(b, d, m) : m);
  }
}

}  // namespace

// Empty sections are not copied.
void CopySettings(const TIniStream& from, TIniStream& to) {
  to.Clear();
  to.SetCaseSensitive(from.CaseSensitive());
  for (size_t i = 0; i < from.Count(); ++i)
    if (from.getsections(i).Count() > 0)
      to.AddSection(from.getSectionNames(i), from.getsections(i).Clone());
}

void MergeSettings(const TIniStream& base, const TIniStream& disk, TIniStream& mine) {
  TIniStream result;
  // The result starts as the file on disk, so sections and keys this copy never touched keep the
  // other copy's values.
  CopySettings(disk, result);
  TStringList names;
  // The cast gives both pointers one type for the braced list. Names are taken once each,
  // case-insensitively; sections found only on disk stay as copied.
  for (const TIniStream* doc : {&base, static_cast<const TIniStream*>(&mine)})
    for (size_t i = 0; i < doc->Count(); ++i)
      if (!Contains(names, doc->getSectionNames(i), SameText))
        names.push_back(doc->getSectionNames(i));
  for (const std::string& name : names) MergeSection(name, base, disk, mine, result);
  CopySettings(result, mine);
}

}  // namespace qv
