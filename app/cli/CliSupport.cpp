// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliSupport.h"

#include <unistd.h>

#include <filesystem>

#include "Morph.h"
#include "MorphError.h"
#include "PictureFile.h"

namespace qv::cli {

// Each of the three overrides counts the message before passing it on, so callers can compare
// MessagesShown before and after a step.
void TCliDialogs::ShowInformation(const std::string& text) {
  ++FShown;
  TStderrDialogs::ShowInformation(text);
}

void TCliDialogs::ShowMessage(const std::string& text, TMessagePlacement placement) {
  ++FShown;
  TStderrDialogs::ShowMessage(text, placement);
}

void TCliDialogs::ShowError(const std::string& text) {
  ++FShown;
  TStderrDialogs::ShowError(text);
}

TCliDialogs& CliDialogs() {
  // One instance for the program, created on first use.
  static TCliDialogs dialogs;
  return dialogs;
}

void LoadProject(const std::string& fn, TMorphing& m) {
  std::error_code ec;
  // The error_code overload does not throw; when the path cannot be made absolute, the name is
  // used as given.
  const std::filesystem::path full = std::filesystem::absolute(fn, ec);
  // lexically_normal removes "." and ".." parts, so "./a/../p.qvp" becomes "<current dir>/p.qvp".
  m.LoadFromFile(ec ? fn : full.lexically_normal().string());
  // A refused file leaves the document without a name, and the loader has said why.
  if (m.FileName().empty()) throw EReported();
}

namespace {

// An empty name answers false, and any filesystem error also answers false.
bool Exists(const std::string& fn) {
  std::error_code ec;
  return !fn.empty() && std::filesystem::exists(fn, ec);
}

void CheckSourcePicture(const char* caption, const TMorphSource& s, const std::string& project) {
  if (s.SourceImageName().empty())
    throw EMorphError("Das Projekt\r" + project + "\rhat kein " + caption +
                      "; es wird nichts geschrieben.");
  if (!Exists(s.SourceImageName()))
    throw EMorphError(std::string("Das ") + caption + "\r" + s.SourceImageName() +
                      "\rfehlt; es wird nichts geschrieben.");
}

}  // namespace

void RefuseIncomplete(const std::string& what, const std::string& fn) {
  throw EMorphError(what + "\r" + fn +
                    "\rwurde nicht vollständig geladen; es wird nichts geschrieben.");
}

void LoadCompleteProject(const std::string& fn, TMorphing& m) {
  // Any message shown while loading means some part of the project was not loaded.
  const int shownBefore = CliDialogs().MessagesShown();
  LoadProject(fn, m);
  if (CliDialogs().MessagesShown() != shownBefore) RefuseIncomplete("Das Projekt", m.FileName());
  CheckSourcePicture("Anfangsbild", m.Source1(), m.FileName());
  CheckSourcePicture("Endbild", m.Source2(), m.FileName());
  // The background picture is checked only when the project uses a background.
  if (m.withBG()) CheckBackgroundPicture(m.BackGround());
}

void CheckBackgroundPicture(const TBackGround& bg) {
  // Only a picture background with a picture name is checked; an empty name passes.
  if (bg.BgType() == bg_Pict && !bg.BGPictureName().empty() && !Exists(bg.BGPictureName()))
    throw EMorphError("Das Hintergrundbild\r" + bg.BGPictureName() +
                      "\rfehlt; es wird nichts geschrieben.");
}

TAVICompressOptions CompressOptionsOf(const TCliArgs& args) {
  TAVICompressOptions o;
  // "none" keeps the codec TAVICompressOptions starts with.
  const std::string key = args.Value("--codec", "none");
  if (key != "none" && !AVICodecFromKey(key, o.Codec))
    throw EUsage("Unbekannter Codec: " + key + " (none, mjpeg, ffv1, h264 oder mpeg4)");
  // Without --quality the default quality of the options stays.
  if (args.Has("--quality")) o.Quality = ParseInteger(args.Value("--quality"), 1, 100, "--quality");
  // Checked for the default codec too, and only after the usage errors above, so a wrong option
  // gives exit 2 before an encoder problem gives exit 1.
  if (!AVICodecAvailable(o.Codec))
    throw EMorphError("Der Codec \"" + AVICodecName(o.Codec) +
                      "\" ist in dieser FFmpeg-Installation nicht verfügbar.");
  return o;
}

void CheckPictureName(const std::string& fn) {
  const std::string e = PictureExtension(fn);
  // The extension is compared with upper-case forms.
  if (e != ".BMP" && e != ".JPG" && e != ".JPEG")
    throw EUsage("Das Bild wird als .bmp, .jpg oder .jpeg gespeichert, nicht als \"" + fn + "\".");
}

void CheckVideoName(const std::string& fn) {
  const std::string e = PictureExtension(fn);
  // Anything else passes, a name without an extension included.
  if (e == ".QVP" || e == ".MSQ" || PictureKindOf(fn) != pk_none)
    throw EUsage("Das Video wird als .avi geschrieben, nicht als \"" + fn + "\".");
}

void SavePicture(const std::string& fn, const TBitmap& bitmap) {
  // When saving fails, the name is checked so a wrong extension is reported as usage.
  if (!SaveFramePicture(fn, bitmap)) CheckPictureName(fn);
}

bool ShowProgress(const TCliArgs& args) {
  // Without a terminal on stderr the "\r" lines of the bar are left out, as when stderr goes to a
  // file.
  return !args.Has("--quiet") && ::isatty(STDERR_FILENO);
}

}  // namespace qv::cli
