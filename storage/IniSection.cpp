// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniSection.h"

#include <algorithm>

#include "CaseFold.h"

namespace qv {

namespace {
// Only a ";" in the first column marks a comment; a ";" after blanks is ordinary text.
bool IsCommentLine(std::string_view line) {
  return !line.empty() && line[0] == ';';
}

// Only blanks are trimmed, not tabs.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

std::unique_ptr<TIniSection> TIniSection::Clone() const {
  auto copy = std::make_unique<TIniSection>();
  copy->FLines = FLines;
  return copy;
}

int TIniSection::IndexOfName(std::string_view key) const {
  if (key.empty()) return -1;  // plain lines have no name to be found by
  // The scan runs in file order, so the first of several lines with the same name wins.
  for (size_t i = 0; i < FLines.size(); ++i)
    if (SameText(FLines[i].Name, key)) return int(i);
  return -1;
}

std::string TIniSection::getString(std::string_view key) const {
  int i = IndexOfName(key);
  return i < 0 ? std::string() : FLines[size_t(i)].Value;
}

bool TIniSection::isEmpty() const {
  // Plain lines count too, since their text is their value. all_of answers true for a section
  // without lines.
  return std::all_of(FLines.begin(), FLines.end(),
                     [](const TIniLine& l) { return l.Value.empty(); });
}

void TIniSection::GetSectionLines(TStringList& list, bool withCommentLines) const {
  for (const TIniLine& l : FLines) {
    // Only plain lines can be comments, because AddLine turns a line starting with ";" into a
    // plain line.
    if (l.Name.empty() && !withCommentLines && IsCommentLine(l.Value)) continue;
    list.push_back(l.Text());
  }
}

void TIniSection::SetSectionLines(const TStringList& list, bool withCommentLines) {
  FLines.clear();
  for (const std::string& s : list)
    if (withCommentLines || !IsCommentLine(s)) Append("", s);
}

void TIniSection::SetKWSectionLines(const TStringList& list) {
  FLines.clear();
  for (const std::string& s : list) AddLine(s);
}

std::string TIniSection::GetSectionText() const {
  std::string text;
  for (size_t i = 0; i < FLines.size(); ++i) {
    // The separator goes only between lines, so the text has no trailing CR.
    if (i) text += '\r';
    text += FLines[i].Text();
  }
  return text;
}

void TIniSection::SortKeywords() {
  // stable_sort keeps file order among lines of equal name, so lookups still find the same first
  // line. Plain lines have empty names and sort first.
  std::stable_sort(FLines.begin(), FLines.end(), [](const TIniLine& a, const TIniLine& b) {
    return CompareText(a.Name, b.Name) < 0;
  });
}

void TIniSection::DelDupLines() {
  SortKeywords();
  // The loop walks backwards so that erasing index i leaves the lower, unvisited indices in place.
  // For example, with three equal lines, i=2 erases one, i=1 erases another, and one line remains.
  for (size_t i = FLines.size(); i-- > 1;) {
    const TIniLine& a = FLines[i - 1];
    const TIniLine& b = FLines[i];
    // The comparison is exact: names that differ only in case sort together but are not merged.
    if (a.Name == b.Name && a.Value == b.Value) FLines.erase(FLines.begin() + std::ptrdiff_t(i));
  }
}

void TIniSection::AddLine(std::string_view line) {
  if (line.empty() || line[0] == ';') return Append("", std::string(line));
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return Append("", std::string(line));
  // Dropping "key=" keeps to the rule SetValue also keeps: no key line holds an empty value.
  if (eq + 1 == line.size()) return;
  std::string_view value = line.substr(eq + 1);
  // Only a value of two or more characters with an apostrophe at both ends is stripped. For
  // example, 'a b' gives a b, while a lone ' stays.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
    value = value.substr(1, value.size() - 2);
  // Only the name is trimmed; the value keeps its blanks.
  Append(std::string(TrimSpaces(line.substr(0, eq))), std::string(value));
}

bool TIniSection::SetValue(std::string_view key, const std::string& value) {
  int i = IndexOfName(key);
  if (i >= 0) {
    if (value.empty()) {
      FLines.erase(FLines.begin() + i);
      return true;
    }
    if (FLines[size_t(i)].Value == value) return false;
    FLines[size_t(i)].Value = value;
    return true;
  }
  // There is nothing to delete, or no name to store the value under.
  if (value.empty() || key.empty()) return false;
  Append(std::string(key), value);
  return true;
}

void TIniSection::AppendToList(TStringList& list) const {
  for (const TIniLine& l : FLines)
    if (!l.Value.empty()) list.push_back(l.Text());
}

void TIniSection::Append(std::string name, std::string value) {
  FLines.push_back(TIniLine{std::move(name), std::move(value)});
}

}  // namespace qv
