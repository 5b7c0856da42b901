// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniStream.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "IniValues.h"

namespace qv {

namespace {
bool IsHeader(const std::string& line) {
  return !line.empty() && line[0] == '[';
}
}  // namespace

bool TIniStream::isEmpty() const {
  for (size_t i = 0; i < FSections.Count(); ++i)
    if (!FSections.Section(i).isEmpty()) return false;
  return true;
}

std::string TIniStream::ReadString(const std::string& section, const std::string& key,
                                   const std::string& def) {
  const TIniSection* s = FSections.Find(section);
  std::string value = s ? s->getString(key) : std::string();
  // An empty value counts as missing, so a stored empty value reads as def.
  return value.empty() ? def : value;
}

int32_t TIniStream::ReadInteger(const std::string& section, const std::string& key, int32_t def) {
  std::string s = ReadString(section, key, "");
  if (s.empty()) return def;
  int32_t v;
  // A value that is present but malformed gives 0, not def, whereas ReadInt64 and ReadFloat fall
  // back to def.
  return TryStrToInt(s, v) ? v : 0;
}

int64_t TIniStream::ReadInt64(const std::string& section, const std::string& key, int64_t def) {
  std::string s = ReadString(section, key, "");
  int64_t v;
  return !s.empty() && TryStrToInt64(s, v) ? v : def;
}

bool TIniStream::ReadBool(const std::string& section, const std::string& key, bool def) {
  std::string s = ReadString(section, key, "");
  // The comparison is byte-wise. "1" and "yes" are true, and so is "00", being longer than "0".
  // "-1" is false because "-" sorts before "0".
  return s.empty() ? def : s > "0";
}

double TIniStream::ReadDouble(const std::string& section, const std::string& key, double def) {
  std::string s = ReadString(section, key, "");
  // WriteDouble stores the bit pattern, so the value reads back exactly; decimal text goes through
  // ReadFloat instead.
  return s.empty() ? def : HexBitsToDouble(s);
}

double TIniStream::ReadFloat(const std::string& section, const std::string& key, double def) {
  std::string s = ReadString(section, key, "");
  double v;
  return !s.empty() && TryStrToFloat(s, v) ? v : def;
}

TPoint TIniStream::ReadPoint(const std::string& section, const std::string& key,
                             const std::string& def) {
  // def is parsed as well, so it is given as text such as "10,20".
  std::string s = ReadString(section, key, def);
  TScanResult x = ScanInteger(s, 1);
  int32_t pos = x.Pos;
  // Positions are 1-based. For "10,20" the first number stops at position 3, the comma, so the
  // second scan starts at 4.
  if (pos <= int32_t(s.size()) && s[size_t(pos - 1)] == ',') ++pos;
  return TPoint{x.Value, ScanInteger(s, pos).Value};
}

void TIniStream::WriteString(const std::string& section, const std::string& key,
                             const std::string& value) {
  // Returning early keeps Obtain from creating an empty section when nothing changes, for example
  // when deleting a key that is absent. In TIni this virtual read may also maintain or write the
  // file.
  if (ReadString(section, key, "") == value) return;
  // SetValue answers false when nothing changed, so Modified turns on only for real changes.
  if (FSections.Obtain(section).SetValue(key, value)) FModified = true;
}

void TIniStream::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniStream::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniStream::WriteDouble(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, DoubleToHexBits(value));
}

void TIniStream::ReadSectionLines(const std::string& section, TStringList& list,
                                  bool withCommentLines) {
  list.clear();
  // A missing section gives an empty list.
  if (const TIniSection* s = FSections.Find(section)) s->GetSectionLines(list, withCommentLines);
}

void TIniStream::WriteSectionLines(const std::string& section, const TStringList& list,
                                   bool withCommentLines) {
  FSections.Obtain(section).SetSectionLines(list, withCommentLines);
  // Modified is set even when the new lines equal the old ones.
  FModified = true;
}

void TIniStream::ReadSectionNames(TStringList& list) const {
  list.clear();
  for (size_t i = 0; i < FSections.Count(); ++i) list.push_back(FSections.Name(i));
}

void TIniStream::ReadSectionLineNames(const std::string& section, TStringList& list) {
  TStringList lines;
  ReadSectionLines(section, lines, false);
  list.clear();
  for (const std::string& line : lines) {
    size_t eq = line.find('=');
    // Lines without "=" are plain and give no name; for a key line the name is the text before the
    // first "=".
    if (eq != std::string::npos) list.push_back(line.substr(0, eq));
  }
}

void TIniStream::ClearSection(const std::string& section) {
  if (FSections.Remove(section)) FModified = true;
}

void TIniStream::AddSection(const std::string& name, std::unique_ptr<TIniSection> section) {
  if (!section || FSections.Find(name)) return;
  // The placeholder line stops SaveToList from skipping the section, since sections without lines
  // are left out.
  if (section->Count() == 0) section->Append("?", "?");
  FSections.Add(name, std::move(section));
  FModified = true;
}

void TIniStream::DelDupLines() {
  for (size_t i = 0; i < FSections.Count(); ++i) FSections.Section(i).DelDupLines();
}

void TIniStream::SortKeywords() {
  for (size_t i = 0; i < FSections.Count(); ++i) FSections.Section(i).SortKeywords();
}

// Lines before the first header go to the unnamed section, which is created only when such a line
// appears.
TIniSection& TIniStream::CurrentOrUnnamed(TIniSection* current) {
  return current ? *current : FSections.Obtain("");
}

void TIniStream::LoadFromList(const TStringList& list) {
  TIniSection* current = nullptr;
  for (const std::string& line : list) {
    if (line.empty()) continue;
    // The marker written by SaveToList switches the whole list to case-sensitive names; it is not
    // kept as a line.
    if (line == ";$C") {
      SetCaseSensitive(true);
    } else if (IsHeader(line)) {
      // The closing "]" is stripped when present. For example, "[Main]" and "[Main" both give
      // Main, and "[]" gives the unnamed section.
      size_t end = line.back() == ']' && line.size() > 1 ? line.size() - 1 : line.size();
      current = &FSections.Obtain(line.substr(1, end - 1));
    } else {
      current = &CurrentOrUnnamed(current);
      current->AddLine(line);
    }
  }
}

void TIniStream::LoadFromTextLines(const TStringList& list) {
  TIniSection* current = nullptr;
  for (const std::string& line : list) {
    if (line.empty()) continue;
    if (IsHeader(line)) {
      // Anything after the first "]" is ignored. For example, "[A] x" gives A.
      current = &FSections.Obtain(line.substr(1, line.find(']') - 1));
    } else {
      current = &CurrentOrUnnamed(current);
      current->AddLine(line);
    }
  }
}

void TIniStream::SaveToList(TStringList& list) const {
  // The marker comes first, so LoadFromList switches the order before any header creates a
  // section.
  if (CaseSensitive()) list.push_back(";$C");
  for (size_t i = 0; i < FSections.Count(); ++i) {
    const TIniSection& s = FSections.Section(i);
    // Sections without lines are skipped. A section whose lines all hold empty values still writes
    // its header.
    if (s.Count() == 0) continue;
    if (!FSections.Name(i).empty()) list.push_back("[" + FSections.Name(i) + "]");
    s.AppendToList(list);
    // An empty line closes each section; loading skips empty lines.
    list.emplace_back();
  }
}

TTextEncoding TIniStream::LoadFromBytes(std::string_view bytes, TTextEncoding decodeAs) {
  TTextEncoding bom = DetectByteOrderMark(bytes);
  // A byte-order mark overrides decodeAs and is not part of the decoded text.
  if (bom != te_Ansi) {
    bytes.remove_prefix(ByteOrderMark(bom).size());
    decodeAs = bom;
  }
  int32_t failedLine = 0;
  LoadFromList(DecodeTextLines(bytes, decodeAs, failedLine));
  // The handler runs once, after all lines are loaded, with the line number reported by
  // DecodeTextLines.
  if (failedLine > 0 && FOnEncodingError) FOnEncodingError(*this, failedLine);
  return bom;
}

void TIniStream::LoadFromStream(std::istream& stream) {
  Clear();
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The encoding becomes that of the byte-order mark, or te_Ansi when there is none.
  FEncoding = LoadFromBytes(bytes, te_Ansi);
}

void TIniStream::SaveToStream(std::ostream& stream, TTextEncoding encoding) const {
  TStringList lines;
  SaveToList(lines);
  std::string bytes = EncodeTextLines(lines, encoding);
  stream.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace qv
