// SPDX-License-Identifier: GPL-3.0-or-later
// The project file of a morphing (".qvp"): an INI document with the sections "Project",
// "Opt", "Triangles", "Src1" and "Src2". Keys of other layouts in an existing file are kept.
#include "MorphFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "AtomicWrite.h"
#include "Dialogs.h"
#include "Ini.h"
#include "Morph.h"
#include "RelativePath.h"
#include "VersionNr.h"

namespace qv {

namespace {

// Section names and the file-format version used throughout the writer and reader below.
constexpr const char* kProject = "Project";
constexpr const char* kOpt = "Opt";
constexpr const char* kTriangles = "Triangles";
// Written as Project/Version on save, and used as the default when reading a file that has no
// Version key.
constexpr const char* kFileVersion = "1.0.0.0";
// Coordinates that would be negative are stored as this.
constexpr int32_t kNegativeCoordinate = 50;

// Pads to at least four upper-case hex digits, so 10 gives "000A". A negative value goes through
// unsigned and comes out longer; the parser reads that back as the same negative int32.
std::string Hex4(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", unsigned(v));
  return buf;
}

// Calls entry(numbers, count) for each complete entry "n,n,...;" of a list; count may exceed
// the four numbers kept. Stops when entry answers false. Answers true when entries were left
// out: after a stop, or beyond kMaxProjectLineLength.
template <typename TEntry>
bool ForEachListEntry(std::string_view text, TEntry entry) {
  // Only upper-case digits are found, so a lower-case 'a' is a foreign character.
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  // Cutting at the limit loses entries only if some ';' lies at or beyond it. A text exactly
  // kMaxProjectLineLength long that ends in ';' is not too long.
  const bool tooLong = text.size() > kMaxProjectLineLength &&
                       text.find(';', kMaxProjectLineLength) != std::string_view::npos;
  // An entry that straddles the limit loses its ';' here, so it is never passed on.
  text = text.substr(0, kMaxProjectLineLength);
  // Only the first four fields are stored, but count goes on counting. Callers then reject entries
  // whose field count does not match exactly; stale values from an earlier entry are never read.
  int32_t numbers[4] = {};
  size_t count = 0;
  uint32_t value = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == ';') {
      // An empty field, as in ",,", yields 0. Trailing text without a closing ';' never reaches
      // entry.
      if (count < 4) numbers[count] = int32_t(value);
      ++count;
      value = 0;
      if (c == ';') {
        // A stop counts as leaving entries out only if another ';' follows. A list of exactly
        // kMaxProjectPoints points stops on its last entry and reports no cut.
        if (!entry(numbers, count))
          return tooLong || text.find(';', i + 1) != std::string_view::npos;
        count = 0;
      }
      continue;
    }
    const size_t pos = kDigits.find(c);  // a foreign character counts as digit -1
    // This is value*16+pos for a digit. "00A1" gives 0, 0, 10, 1, which is 161. A foreign
    // character subtracts 1 with unsigned wrap-around.
    value = value * 16 + (pos == std::string_view::npos ? 0u : uint32_t(pos) + 1u) - 1u;
  }
  return tooLong;
}

// '1' gives "Src1".
std::string SourceSection(char nr) {
  return std::string("Src") + nr;
}

// The base folder for the relative picture names stored in the file.
std::string ProjectFolder(const TIni& ini) {
  return AbsoluteFolderOf(ini.FileName());
}

}  // namespace

// If the size cannot be read (missing file, error), this answers false, so the caller's own open
// handles that case. The limit shifted right by 20 gives the 8 in the message.
bool RefusedAsTooLarge(const std::string& fn, const std::string& what) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(fn, ec);
  if (ec || size <= kMaxProjectFileSize) return false;
  Dialogs().ShowInformation(fn + "\rist zu groß für " + what + " (höchstens " +
                            std::to_string(kMaxProjectFileSize >> 20) + " MB)");
  return true;
}

// The point (10,255) becomes "000A,00FF;".
std::string FormatPointList(const TAngleArray& points) {
  std::string s;
  for (const TPoint& p : points) s += Hex4(p.X) + "," + Hex4(p.Y) + ";";
  return s;
}

std::string FormatTriangleList(const std::vector<TTrianglePerIndex>& triangles) {
  std::string s;
  for (const TTrianglePerIndex& t : triangles)
    s += Hex4(t[0]) + "," + Hex4(t[1]) + "," + Hex4(t[2]) + ";";
  return s;
}

// An entry of any other field count is skipped and does not count toward the limit. The lambda
// asks to stop once the list is full.
TAngleArray ScanPointList(std::string_view text, bool* cut) {
  TAngleArray points;
  const bool leftOut = ForEachListEntry(text, [&](const int32_t* n, size_t count) {
    if (count == 2) points.push_back(TPoint{n[0], n[1]});
    return points.size() < kMaxProjectPoints;
  });
  if (cut) *cut = leftOut;
  return points;
}

// As ScanPointList, but entries must have exactly three fields.
std::vector<TTrianglePerIndex> ScanTriangleList(std::string_view text, bool* cut) {
  std::vector<TTrianglePerIndex> triangles;
  const bool leftOut = ForEachListEntry(text, [&](const int32_t* n, size_t count) {
    if (count == 3) triangles.push_back(TTrianglePerIndex{n[0], n[1], n[2]});
    return triangles.size() < kMaxProjectTriangles;
  });
  if (cut) *cut = leftOut;
  return triangles;
}

std::string ListsCutText(const std::string& fileName) {
  return fileName + "\renthält mehr Punkte oder Dreiecke, als geladen werden können (höchstens " +
         std::to_string(kMaxProjectPoints) + " Punkte und " + std::to_string(kMaxProjectTriangles) +
         " Dreiecke).\rDie übrigen wurden weggelassen.";
}

// ---------------------------------------------------------------------------------------------
// TBackGround

void TBackGround::SaveToIni(TIni& ini) {
  // BGWidth and BGHeight are not written here; TMorphing::SaveToFile writes them after this call,
  // while LoadFromIni reads them itself.
  ini.WriteInteger(kOpt, "BGType", FBgType);
  ini.WriteInteger(kOpt, "BGColor", int32_t(FBgColor));
  ini.WriteString(kOpt, "BGPict", StoredFileName(FBGPictureName, ProjectFolder(ini)));
}

void TBackGround::LoadFromIni(TIni& ini) {
  const int32_t type = ini.ReadInteger(kOpt, "BGType", 0);
  // An out-of-range stored type falls back to bg_Color.
  SetBgType(type >= bg_Color && type <= bg_Video ? TBgType(type) : bg_Color);
  // When the keys are absent, the background takes the owner's size.
  SetWidth(ini.ReadInteger(kOpt, "BGWidth", FOwner->Width()));
  SetHeight(ini.ReadInteger(kOpt, "BGHeight", FOwner->Height()));
  SetBGColor(TColor(ini.ReadInteger(kOpt, "BGColor", 0)));
  LoadBGPictureName(ResolveStoredFileName(ini.ReadString(kOpt, "BGPict", ""), ProjectFolder(ini)));
}

// ---------------------------------------------------------------------------------------------
// TMorphSource

void TMorphSource::SaveToFile(TIni& ini, char nr) {
  const std::string sect = SourceSection(nr);
  ini.WriteInteger(sect, "ROX", FRectOrigin.X);
  ini.WriteInteger(sect, "ROY", FRectOrigin.Y);
  ini.WriteInteger(sect, "RWidth", RectWidth());
  ini.WriteString(sect, "FN", StoredFileName(FSourceImageName, ProjectFolder(ini)));
  // The loop takes references, so negative coordinates are replaced in the source's own points as
  // well as in the written list.
  for (TPoint& p : FAngles) {
    if (p.X < 0) p.X = kNegativeCoordinate;
    if (p.Y < 0) p.Y = kNegativeCoordinate;
  }
  ini.WriteString(sect, "Points", FormatPointList(FAngles));
}

// The width is applied before the origin, so the origin is clamped against the loaded width.
// Points are cleared and re-added one by one through AddPoint. Answers whether the point list was
// cut.
bool TMorphSource::LoadFromFile(TIni& ini, char nr) {
  const std::string sect = SourceSection(nr);
  SetSourceImageName(ResolveStoredFileName(ini.ReadString(sect, "FN", ""), ProjectFolder(ini)));
  ApplyRectWidth(ini.ReadInteger(sect, "RWidth", 100));
  ClampRectOrigin(ini.ReadInteger(sect, "ROX", 0), ini.ReadInteger(sect, "ROY", 0));
  FAngles.clear();
  bool cut = false;
  for (const TPoint& p : ScanPointList(ini.ReadString(sect, "Points", ""), &cut)) AddPoint(p);
  return cut;
}

// ---------------------------------------------------------------------------------------------
// TMorph0

bool TMorph0::SaveIfModified(const std::function<bool()>& saveAs) {
  // Answers whether the caller may go on. Cancel and a failed save give false. "No" gives true,
  // and the changes are left to the caller.
  if (!FModified) return true;
  const TSaveAnswer answer = Dialogs().AskSave("Das aktuelle " + MType() +
                                               " wurde geändert,\rist aber noch nicht "
                                               "gespeichert.\r\rSoll es jetzt gespeichert werden?");
  if (answer == TSaveAnswer::Cancel) return false;
  if (answer == TSaveAnswer::Yes) {
    // An unnamed project needs the saveAs callback; an empty callback answers false.
    if (FFileName.empty()) return saveAs && saveAs();  // the caller asks for a name
    return SaveOrReport(FFileName);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// TMorphing

void TMorphing::SaveToFile(const std::string& fn) {
  // Refused before the old file is read for its other keys: a pipe or a device is never opened.
  CheckFileReplaceable(fn);
  {
    // Opening reads the existing file, so keys this code does not write survive the save.
    TIni ini(fn);
    // Written once, complete, by Save: a stop in the middle of saving leaves the old file, never
    // one with some of the new values; a failure raises before the name or the flag change.
    ini.SetExplicitSave(true);
    ini.WriteString(kProject, "Type", kProjectTypeMark);
    ini.WriteString(kProject, "Version", kFileVersion);
    ini.WriteInteger(kProject, "TargetW", Width());
    ini.WriteInteger(kProject, "TargetH", Height());
    ini.WriteInteger(kProject, "GridColor", int32_t(FGridColor));
    ini.WriteInteger(kOpt, "Mode", FMorphMode);
    ini.WriteInteger(kOpt, "Zoom", FCurrentZoom);
    ini.WriteInteger(kOpt, "Interlace", FInterlaceType);
    ini.WriteInteger(kOpt, "BGFormatIdx", FBGFormatIndex);
    ini.WriteInteger(kOpt, "FramesPerSecond", FFramesPerSecond);
    ini.WriteInteger(kOpt, "FrameCount", FFramesMorph);
    ini.WriteInteger(kOpt, "StillAtStart", FStillImagesAtStart);
    ini.WriteInteger(kOpt, "StillAtEnd", FStillImagesAtEnd);
    ini.WriteBool(kOpt, "ShowCompressDialog", FShowCompressDialog);
    ini.WriteBool(kOpt, "SmoothB", FSmoothAtStart);
    ini.WriteBool(kOpt, "SmoothE", FSmoothAtEnd);
    ini.WriteBool(kOpt, "withBG", FWithBG);
    FBackGround->SaveToIni(ini);
    ini.WriteInteger(kOpt, "BGWidth", FBackGround->Width());
    ini.WriteInteger(kOpt, "BGHeight", FBackGround->Height());
    ini.WriteString(kTriangles, "A", FormatTriangleList(FTriangles));
    FSource1->SaveToFile(ini, '1');
    FSource2->SaveToFile(ini, '2');
    ini.Save();
  }
  // Reached only after Save succeeded and the TIni was destroyed.
  FFileName = fn;
  SetUnModified();
}

bool TMorphing::LoadFromFile(const std::string& fn) {
  // The project is read into a fresh object that keeps this one's FSubSeq, FHorzAlign and FOffset.
  // It is swapped in only on success, so a refused or foreign file leaves the current project
  // untouched.
  TMorphing loaded;
  loaded.FSubSeq = FSubSeq;
  loaded.FHorzAlign = FHorzAlign;
  loaded.FOffset = FOffset;
  if (!loaded.ReadProject(fn)) return false;
  SwapContent(loaded);
  return true;
}

bool TMorphing::ReadProject(const std::string& fn) {
  TDeferredEncodingError undecodable;
  // The size is checked before TIni reads the whole file.
  if (RefusedAsTooLarge(fn, "eine Morphing-Datei")) return false;
  TIni ini(fn, te_UTF8, undecodable.Handler());
  // An empty name skips the type check.
  if (!fn.empty() && ini.ReadString(kProject, "Type", "") != kProjectTypeMark) {
    Dialogs().ShowInformation(fn + "\rist keine Morphing-Datei");
    return false;
  }
  // An encoding error is reported only now, after the type mark has matched.
  undecodable.Report(ini);
  FFileName = fn;
  setTargetImageSize(ini.ReadInteger(kProject, "TargetW", 1),
                     ini.ReadInteger(kProject, "TargetH", 1));
  SetBGFormatIndex(ini.ReadInteger(kOpt, "BGFormatIdx", 0));
  const int32_t interlace = ini.ReadInteger(kOpt, "Interlace", 0);
  // An out-of-range value keeps the current interlace type.
  if (interlace >= it_none && interlace <= it_LowerFirst)
    SetInterlaceType(TInterlaceType(interlace));
  SetFramesPerSecond(ini.ReadInteger(kOpt, "FramesPerSecond", 25));
  SetGridColor(TColor(ini.ReadInteger(kProject, "GridColor", 56797)));
  SetVersion(ParseVersionNr(ini.ReadString(kProject, "Version", kFileVersion)));
  FCurrentZoom = ini.ReadInteger(kOpt, "Zoom", -1);
  SetFramesMorph(ini.ReadInteger(kOpt, "FrameCount", 100));
  SetStillImagesAtStart(ini.ReadInteger(kOpt, "StillAtStart", 1));
  SetStillImagesAtEnd(ini.ReadInteger(kOpt, "StillAtEnd", 1));
  FShowCompressDialog = ini.ReadBool(kOpt, "ShowCompressDialog", true);
  // Files of an earlier layout have one easing switch "Smooth" for both ends.
  SetSmoothAtStart(ini.ReadBool(kOpt, "Smooth", true));
  SetSmoothAtEnd(FSmoothAtStart);
  SetSmoothAtStart(ini.ReadBool(kOpt, "SmoothB", FSmoothAtStart));
  SetSmoothAtEnd(ini.ReadBool(kOpt, "SmoothE", FSmoothAtEnd));
  SetwithBG(ini.ReadBool(kOpt, "withBG", false));
  FBackGround->LoadFromIni(ini);
  // The result size is set before the mode, triangles and points are loaded.
  FSource1->SetResultSize(Width(), Height());
  FSource2->SetResultSize(Width(), Height());
  const int32_t mode = ini.ReadInteger(kOpt, "Mode", 0);
  // Any stored mode other than points or net becomes mm_ImgSel.
  SetMorphMode(mode == mm_Points ? mm_Points : mode == mm_Net ? mm_Net : mm_ImgSel);
  bool cut = false;
  for (const TTrianglePerIndex& t : ScanTriangleList(ini.ReadString(kTriangles, "A", ""), &cut))
    AppendTriangle(t);
  // The load call is on the left of ||, so it always runs. Written the other way round, an earlier
  // cut would skip loading the source.
  cut = FSource1->LoadFromFile(ini, '1') || cut;
  cut = FSource2->LoadFromFile(ini, '2') || cut;
  // Runs only after both point lists and the triangles are loaded, since it compares them.
  const std::string repairs = EvenOutLists();
  Select0Point();
  setRectOrigin(*FSource1, FSource1->RectOrigin());
  setRectOrigin(*FSource2, FSource2->RectOrigin());
  FSource1->UpdateSrcRect(Width(), Height());
  FSource2->UpdateSrcRect(Width(), Height());
  UpdateSourcePixBuffers();
  SetUnModified();
  // Both messages come after SetUnModified: the cut notice first, then the repairs.
  if (cut) Dialogs().ShowInformation(ListsCutText(fn));
  if (!repairs.empty()) Dialogs().ShowInformation(fn + "\r" + repairs);
  return true;
}

// For 5 and 3 points, both lists are truncated to 3. The drop in TriangleCount across
// DropInvalidTriangles is the number of removed triangles.
std::string TMorphing::EvenOutLists() {
  // Both sources have the same number of points, and every triangle names points of both.
  const int32_t points1 = FSource1->AngleCount(), points2 = FSource2->AngleCount();
  const int32_t points = std::min(points1, points2);
  FSource1->TruncatePoints(points);
  FSource2->TruncatePoints(points);
  const int32_t triangles = TriangleCount();
  DropInvalidTriangles();
  return UnevenListsText(points1, points2, triangles - TriangleCount());
}

// (5,3,1) gives "hat im Anfangsbild 5 und im Endbild 3 Punkte; die 2 überzähligen Punkte wurden
// weggelassen.", then "\r" and the one-triangle sentence.
std::string UnevenListsText(int32_t points1, int32_t points2, int32_t droppedTriangles) {
  std::string text;
  const int32_t extra = std::abs(points1 - points2);
  if (extra > 0)
    text = "hat im Anfangsbild " + std::to_string(points1) + " und im Endbild " +
           std::to_string(points2) + " Punkte; " +
           (extra == 1 ? std::string("der überzählige Punkt wurde")
                       : "die " + std::to_string(extra) + " überzähligen Punkte wurden") +
           " weggelassen.";
  // The "\r" separator appears only when a point sentence precedes.
  if (droppedTriangles > 0)
    text += std::string(text.empty() ? "" : "\r") + std::to_string(droppedTriangles) +
            (droppedTriangles == 1 ? " Dreieck nennt" : " Dreiecke nennen") +
            " Punkte, die es nicht gibt, und " + (droppedTriangles == 1 ? "wurde" : "wurden") +
            " weggelassen.";
  return text;
}

}  // namespace qv
