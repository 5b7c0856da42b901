// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserSettings.h"

#include <sstream>

#include "FileLocations.h"
#include "FileUtil.h"
#include "MorphError.h"
#include "StrUtil.h"
#include "TextEncoding.h"
#include "UserSettingsMerge.h"

namespace qv {

namespace {

// Keeps the user's settings in an INI file in the roaming application data folder, with one shared
// instance that is created on first use and lives until FreeUserSettings. TUserSettingsFile
// forwards reads and writes to a TSettingsIni. String values go through StoredSettingValue on the
// way in and SettingValueOfStored on the way out, so that CR, LF and non-UTF-8 bytes fit on one
// INI line and come back unchanged. TSettingsIni keeps the document as last read or written and,
// before saving to its own file, merges in what another running copy changed on disk meanwhile.
constexpr std::string_view kStoredCR = "\xEF\xBF\xB1";  // U+FFF1
constexpr std::string_view kStoredLF = "\xEF\xBF\xB2";  // U+FFF2

std::unique_ptr<TUserSettings>& Instance() {
  static std::unique_ptr<TUserSettings> instance;
  return instance;
}

// The settings document: before it writes its file it merges what another running copy wrote
// there since it last read or wrote the file.
class TSettingsIni : public TIni {
 public:
  TSettingsIni(const std::string& fileName, TEncodingErrorHandler onError)
      : TIni(fileName, te_UTF8, std::move(onError)) {
    // FBase starts as the document just loaded, the common starting point for the first merge.
    CopySettings(*this, FBase);
  }
  ~TSettingsIni() override {
    try {
      // Once TIni's destructor runs, virtual calls no longer reach this class's SaveToFile, so the
      // save must happen here.
      if (Modified()) Save();  // TIni's destructor would save without the merge
    } catch (...) {
      // a failing save on destruction is not reported
    }
  }

  void SaveToFile(const std::string& fn, TTextEncoding encoding) override {
    // Only a save to the document's own file is merged with what is on disk.
    if (fn == FileName()) MergeFile();
    TIni::SaveToFile(fn, encoding);
    // What was just written becomes the new base, so the next merge takes in only changes made
    // after this save.
    CopySettings(*this, FBase);
  }

 private:
  void MergeFile() {
    // With no file on disk there is nothing to merge.
    if (!FileExists(FileName())) return;
    TIniStream disk;
    try {
      std::istringstream in(ReadFileBytes(FileName()));
      disk.LoadFromStream(in);
    } catch (const EMorphError&) {
      return;  // the file as this copy has it is all there is to write
    }
    // MergeSettings gets the base, the version on disk and this document, which TIni::SaveToFile
    // then writes.
    MergeSettings(FBase, disk, *this);
  }

  TIniStream FBase;  // the document as last read or written
};

}  // namespace

std::string StoredSettingValue(const std::string& value) {
  // Text from the first NUL on is dropped; a value without a NUL is kept whole, since find then
  // gives npos.
  const std::string v = EscapeNonUtf8(value.substr(0, value.find('\0')));
  // CR and LF become markers so that a value with several lines stays on one INI line: "a\r\nb" is
  // stored as a, U+FFF1, U+FFF2, b.
  return ReplaceAll(ReplaceAll(v, "\r", kStoredCR), "\n", kStoredLF);
}

std::string SettingValueOfStored(const std::string& stored) {
  // Undoes the steps in reverse order: the markers go back to CR and LF first, then escaped bytes
  // are restored.
  return UnescapeNonUtf8(ReplaceAll(ReplaceAll(stored, kStoredCR, "\r"), kStoredLF, "\n"));
}

TUserSettingsFile::TUserSettingsFile(const std::string& progName) {
  try {
    // The folder of the settings file is created before the INI reads it.
    EnsureFolder(ExtractFilePath(progName));
  } catch (const EMorphError&) {
    // the settings then live in memory; saving fails silently later
  }
  // The handler only records a message with the line number in FLoadProblem; loading carries on.
  FIni = std::make_unique<TSettingsIni>(progName, [this, progName](TIniStream&, int32_t lineNr) {
    FLoadProblem =
        "Die Einstellungsdatei\r" + progName + "\renthält in Zeile " + std::to_string(lineNr) +
        " ein nicht interpretierbares Zeichen.\rDie Zeile wurde als Windows-1252 gelesen.";
  });
}

void TUserSettingsFile::writeInteger(const std::string& sect, const std::string& key,
                                     int32_t value) {
  FIni->WriteInteger(sect, key, value);
}

void TUserSettingsFile::writeBool(const std::string& sect, const std::string& key, bool value) {
  FIni->WriteBool(sect, key, value);
}

void TUserSettingsFile::writeString(const std::string& sect, const std::string& key,
                                    const std::string& value) {
  // Only strings are encoded; integers, bools and lists are passed on unchanged.
  FIni->WriteString(sect, key, StoredSettingValue(value));
}

void TUserSettingsFile::writeList(const std::string& sect, const TStringList& list) {
  FIni->WriteSectionLines(sect, list, true);
}

void TUserSettingsFile::ClearSection(const std::string& sect) {
  FIni->ClearSection(sect);
}

int32_t TUserSettingsFile::readInteger(const std::string& sect, const std::string& key,
                                       int32_t def) {
  return FIni->ReadInteger(sect, key, def);
}

bool TUserSettingsFile::readBool(const std::string& sect, const std::string& key, bool def) {
  return FIni->ReadBool(sect, key, def);
}

std::string TUserSettingsFile::readString(const std::string& sect, const std::string& key,
                                          const std::string& def) {
  return SettingValueOfStored(FIni->ReadString(sect, key, def));
}

void TUserSettingsFile::readList(const std::string& sect, TStringList& list) {
  FIni->ReadSectionLines(sect, list, true);
}

void TUserSettingsFile::Save() {
  FIni->Save();
}

void TUserSettingsFile::SaveBackup() {
  // The backup sits beside the settings file, with its extension replaced by "_bkup.ini".
  FIni->SaveCopyToFile(ChangeFileExt(FIni->FileName(), "_bkup.ini"));
}

TUserSettings* GetUserSettings() {
  // Opens on the first call; if OpenUserSettingsFile throws, the instance stays empty and the next
  // call tries again.
  if (!Instance()) Instance() = OpenUserSettingsFile(kUserSettingsName);
  return Instance().get();
}

TUserSettings* CurrentUserSettings() {
  // Never opens the file: null before the first GetUserSettings and after FreeUserSettings.
  return Instance().get();
}

void FreeUserSettings() {
  // Destroys the instance, and with it the TSettingsIni, whose destructor saves pending changes
  // with the merge.
  Instance().reset();
}

std::unique_ptr<TUserSettingsFile> OpenUserSettingsFile(const std::string& name) {
  std::string folder = RoamingAppDataFolder();
  // Without an application data folder no settings file can be named, so this throws instead of
  // returning null.
  if (folder.empty()) throw EMorphError("can't obtain AppDataFolder");
  return std::make_unique<TUserSettingsFile>(IncludeTrailingPathDelimiter(folder) + name + ".ini");
}

}  // namespace qv
