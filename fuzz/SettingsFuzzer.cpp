// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the user's settings file as the editor does at start: the file with its byte-order
// mark and escaped line breaks, the recent files, the typed histories of the input fields and
// the window places. Values written back read the same after a save and a new load.
#include <cstdio>
#include <cstdlib>

#include "FileHst.h"
#include "FuzzSupport.h"
#include "HistoryItems.h"
#include "MorphError.h"
#include "UserSettings.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "settings broken: %s\n", what);
  std::abort();
}

void ReadLikeTheEditor(qv::TUserSettingsFile& settings) {
  qv::TFileHistory recent;
  recent.SetUserSettings(&settings);
  recent.Load();
  recent.GetMenuFileTop();
  qv::TStringList names;
  settings.Ini().ReadSectionNames(names);
  for (size_t i = 0; i < names.size() && i < 16; ++i) {
    qv::THistoryItems history;
    history.SetHistName(names[i]);
    history.LoadItems(&settings);
    history.JoinedItems();
    qv::TStringList list;
    settings.readList(names[i], list);
  }
  for (const char* key : {"FrameDir", "ImgDir", "ProjDir", "Current"}) {
    settings.readString("File", key, "");
    settings.readInteger("Form", key, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::UseSilentDialogs();
  const std::string path = qv::fuzz::WriteScratchFile("settings.ini", data, size);
  const std::string value = "Zeile 1\rZeile 2\n\xC3\xA4";
  try {
    {
      qv::TUserSettingsFile settings(path);
      ReadLikeTheEditor(settings);
      settings.writeString("Fuzz", "Wert", value);
      settings.Save();
    }
    qv::TUserSettingsFile again(path);
    if (again.readString("Fuzz", "Wert", "") != value) Broken("a written value reads back changed");
  } catch (const qv::EMorphError&) {
    return 0;
  }
  return 0;
}
