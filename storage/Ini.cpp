// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ini.h"

#include "AtomicWrite.h"
#include "Dialogs.h"
#include "FileUtil.h"
#include "MorphError.h"

namespace qv {

namespace {
// Ten seconds as a fraction of a day, the unit of TDateTime. ReadString uses it as the delay
// before a quiet write.
constexpr TDateTime kFlushAge = 10.0 / kSecondsPerDay;
}

TIni::TIni(const std::string& fileName) : TIni(fileName, te_Ansi, nullptr) {}

TIni::TIni(const std::string& fileName, TTextEncoding encoding, TEncodingErrorHandler onError)
    : FFileName(fileName) {
  SetEncoding(encoding);
  if (onError)
    SetOnEncodingError(std::move(onError));
  else
    SetOnEncodingError(
        [this](TIniStream& sender, int32_t lineNr) { DefaultOnEncodingError(sender, lineNr); });
  // Without an existing file the document starts empty and FFileTime stays 0.
  if (FileExists(FFileName)) ReadFromFile();
}

TIni::~TIni() {
  // A destructor must not throw, so the quiet path is used. Under ExplicitSave, unsaved changes
  // are dropped here.
  if (!FExplicitSave) SaveQuietly();
}

void TIni::LoadFromFile(const std::string& fn) {
  if (fn.empty()) return;
  // The time is taken before the read. A write that lands during the read then differs from
  // FFileTime, and Maintain reloads.
  FFileTime = FileLastWriteTime(fn);
  Clear();
  std::string bytes = ReadFileBytes(fn);
  // A UTF-8 byte-order mark upgrades an Ansi preset, so the next save writes UTF-8 as well. Any
  // other preset is kept.
  if (LoadFromBytes(bytes, Encoding()) == te_UTF8 && Encoding() == te_Ansi) SetEncoding(te_UTF8);
  // Content taken from another file is marked modified, so that it gets written to FFileName.
  if (fn != FFileName) SetModified(true);
}

void TIni::ReadFromFile() {
  if (!FFileName.empty()) LoadFromFile(FFileName);
}

void TIni::ReadFromString(const std::string& text) {
  FFileTime = -1;
  Clear();
  LoadFromTextLines(SplitLines(text));
}

void TIni::SaveToFile(const std::string& fn, TTextEncoding encoding) {
  if (fn.empty()) return;
  if (encoding != te_Ansi) SetEncoding(encoding);
  WriteToFile(fn);
  SetModified(false);
  FFileTime = FileLastWriteTime(FFileName);
}

void TIni::SaveCopyToFile(const std::string& fn) {
  if (!fn.empty()) WriteToFile(fn);
}

void TIni::WriteToFile(const std::string& fn) {
  TStringList lines;
  SaveToList(lines);
  if (isEmpty()) {
    DeleteFileOrRaise(fn);  // an empty document leaves no file
    return;
  }
  EnsureFolder(ExtractFilePath(fn));
  // The atomic write leaves the old file in place when writing fails.
  WriteFileAtomic(fn, EncodeTextLines(lines, Encoding()));
}

void TIni::Save() {
  if (Modified()) SaveToFile(FFileName, Encoding());
}

void TIni::SaveQuietly() {
  try {
    Save();
  } catch (const std::exception&) {
    // The failure time holds back the next write attempt in ReadString for kFlushAge. Modified
    // stays set.
    FFailedAt = Now();
    SaveFailed();
  }
}

void TIni::Maintain() {
  if (Modified()) {
    if (!FExplicitSave) SaveQuietly();
    return;
  }
  TDateTime t = FileLastWriteTime(FFileName);
  // A time of 0 means the file is missing, so deleting the file does not clear the document.
  if (t != 0 && t != FFileTime) ReadFromFile();
}

void TIni::ChangeFileName(const std::string& fileName) {
  FFileName = fileName;
  SetModified(true);
}

std::string TIni::ReadString(const std::string& section, const std::string& key,
                             const std::string& def) {
  if (FAutoMaintain) Maintain();
  // Writes only when both the file time and the last failure are older than kFlushAge. For
  // example, a read 3 s after the last save leaves the change pending until the first read after
  // 10 s. After ReadFromString, FFileTime is -1, which always counts as old.
  if (!FExplicitSave && Modified() && FFileTime < Now() - kFlushAge &&
      FFailedAt < Now() - kFlushAge)
    SaveQuietly();
  return TIniStream::ReadString(section, key, def);
}

void TIni::ReadSectionLines(const std::string& section, TStringList& list, bool withCommentLines) {
  if (FAutoMaintain) Maintain();
  TIniStream::ReadSectionLines(section, list, withCommentLines);
}

void TIni::DefaultOnEncodingError(TIniStream&, int32_t lineNr) {
  Dialogs().ShowInformation("Die Datei \r" + FFileName + "\r enthält in Zeile " +
                            std::to_string(lineNr) + " ein nicht interpretierbares Zeichen.");
}

void TIni::IgnoreOnErrorEncoding(TIniStream&, int32_t) {}

}  // namespace qv
