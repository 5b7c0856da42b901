// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-cli info: what a project holds, as text or as one JSON object.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "CliCommands.h"
#include "CliSupport.h"
#include "Dialogs.h"
#include "Morph.h"

namespace qv::cli {

namespace {

bool FileExists(const std::string& fn) {
  std::error_code ec;
  // Unlike the commands' existence check, a directory of that name counts as missing here.
  return !fn.empty() && std::filesystem::is_regular_file(fn, ec);
}

std::string EasingText(const TMorphing& m) {
  // Both ends are tested first so that each single case below means only that end.
  if (m.SmoothAtStart() && m.SmoothAtEnd()) return "gleichmäßig beschleunigt/gebremst";
  if (m.SmoothAtStart()) return "gleichmäßig beschleunigt am Anfang";
  if (m.SmoothAtEnd()) return "gleichmäßig gebremst am Ende";
  return "linearer Fortschritt";
}

std::string InterlaceText(TInterlaceType t) {
  switch (t) {
    case it_upperFirst:
      return "oberes Halbbild zuerst";
    case it_LowerFirst:
      return "unteres Halbbild zuerst";
    default:
      // Every other interlace value is shown as progressive, as InterlaceKey answers "none" for
      // it.
      return "progressiv (kein Zeilensprung)";
  }
}

const char* InterlaceKey(TInterlaceType t) {
  return t == it_upperFirst ? "upperFirst" : t == it_LowerFirst ? "lowerFirst" : "none";
}

std::string BgTypeText(TBgType t) {
  // Any type other than picture or video is shown as a colour.
  return t == bg_Pict ? "Hintergrundbild" : t == bg_Video ? "Hintergrundvideo" : "Hintergrundfarbe";
}

const char* BgTypeKey(TBgType t) {
  return t == bg_Pict ? "picture" : t == bg_Video ? "video" : "color";
}

// A colour 0x00BBGGRR as "#RRGGBB".
std::string ColorText(TColor c) {
  char buf[8];
  // 0x00336699 has red 0x99, green 0x66, blue 0x33 and gives "#996633"; the buffer holds the 7
  // characters and the terminating null.
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  // unsigned char keeps bytes of 0x80 and above out of the control test, so UTF-8 text passes
  // unchanged.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Output for JSON true and false.
const char* Json(bool b) {
  return b ? "true" : "false";
}

std::string ExistsText(const std::string& fn) {
  return FileExists(fn) ? "vorhanden" : "fehlt";
}

void PrintSourceText(std::ostream& o, const char* caption, const TMorphSource& s) {
  // Each picture's name is followed by whether it exists as a regular file.
  o << caption << s.SourceImageName() << " (" << ExistsText(s.SourceImageName()) << ")\n"
    << "  Bildausschnitt: " << s.RectWidth() << " x " << s.RectHeight() << " bei ("
    << s.RectOrigin().X << ", " << s.RectOrigin().Y << ")\n";
}

void PrintText(std::ostream& o, const TMorphing& m) {
  const TBackGround& bg = m.BackGround();
  o << "Projekt: " << m.FileName() << "\n"
    << "Bildgröße: " << m.Width() << " x " << m.Height() << "\n"
    << "Bilder pro Sekunde: " << m.FramesPerSecond() << "\n"
    << "Übergang: " << m.FramesMorph() << " Bilder, Standbilder am Anfang "
    << m.StillImagesAtStart() << ", am Ende " << m.StillImagesAtEnd() << "\n"
    << "Verlauf: " << EasingText(m) << "\n"
    << "Halbbilder: " << InterlaceText(m.InterlaceType()) << "\n"
    << "Kompression anbieten: " << (m.ShowCompressDialog() ? "ja" : "nein") << "\n"
    << "Umgebender Hintergrund: " << (m.withBG() ? "ja" : "nein") << ", " << BgTypeText(bg.BgType())
    << " " << bg.Width() << " x " << bg.Height() << ", Farbe " << ColorText(bg.BGColor());
  // The picture name is printed only when one is set, whatever the background type.
  if (!bg.BGPictureName().empty())
    o << ", Bild " << bg.BGPictureName() << " (" << ExistsText(bg.BGPictureName()) << ")";
  o << "\n"
    << "Punkte: " << m.AngleCount() << "\n"
    << "Dreiecke: " << m.TriangleCount() << "\n";
  PrintSourceText(o, "Anfangsbild: ", m.Source1());
  PrintSourceText(o, "Endbild: ", m.Source2());
  // The status text is printed with its message lines turned into newlines.
  o << "Status:\n" << MessageLinesToNewlines(m.GetStatusAsString()) << "\n";
}

std::string SourceJson(const TMorphSource& s) {
  std::ostringstream o;
  // One line per picture: name, existence, and the cut-out rectangle.
  o << "{\"picture\": " << Json(s.SourceImageName())
    << ", \"exists\": " << Json(FileExists(s.SourceImageName()))
    << ", \"rect\": {\"x\": " << s.RectOrigin().X << ", \"y\": " << s.RectOrigin().Y
    << ", \"width\": " << s.RectWidth() << ", \"height\": " << s.RectHeight() << "}}";
  return o.str();
}

void PrintJson(std::ostream& o, const TMorphing& m) {
  const TBackGround& bg = m.BackGround();
  o << "{\n"
    << "  \"file\": " << Json(m.FileName()) << ",\n"
    << "  \"width\": " << m.Width() << ",\n"
    << "  \"height\": " << m.Height() << ",\n"
    << "  \"framesPerSecond\": " << m.FramesPerSecond() << ",\n"
    << "  \"framesMorph\": " << m.FramesMorph() << ",\n"
    << "  \"stillImagesAtStart\": " << m.StillImagesAtStart() << ",\n"
    << "  \"stillImagesAtEnd\": " << m.StillImagesAtEnd() << ",\n"
    << "  \"smoothAtStart\": " << Json(m.SmoothAtStart()) << ",\n"
    << "  \"smoothAtEnd\": " << Json(m.SmoothAtEnd()) << ",\n"
    << "  \"interlace\": " << Json(std::string(InterlaceKey(m.InterlaceType()))) << ",\n"
    << "  \"showCompressDialog\": " << Json(m.ShowCompressDialog()) << ",\n"
    << "  \"withBG\": " << Json(m.withBG()) << ",\n"
    << "  \"background\": {\"type\": " << Json(std::string(BgTypeKey(bg.BgType())))
    << ", \"width\": " << bg.Width() << ", \"height\": " << bg.Height()
    << ", \"color\": " << Json(ColorText(bg.BGColor()))
    << ", \"picture\": " << Json(bg.BGPictureName())
    << ", \"pictureExists\": " << Json(FileExists(bg.BGPictureName())) << "},\n"
    << "  \"points\": " << m.AngleCount() << ",\n"
    << "  \"triangles\": " << m.TriangleCount() << ",\n"
    << "  \"sources\": [" << SourceJson(m.Source1()) << ", " << SourceJson(m.Source2()) << "],\n"
    << "  \"status\": " << Json(MessageLinesToNewlines(m.GetStatusAsString())) << "\n"
    << "}\n";
}

}  // namespace

int RunInfoCommand(const TCliArgs& args) {
  TMorphing m;
  // LoadProject rather than LoadCompleteProject, so a project with missing pictures is still
  // described; only a refused file ends the command with EReported.
  LoadProject(args.Positionals[0], m);
  if (args.Has("--json"))
    PrintJson(std::cout, m);
  else
    PrintText(std::cout, m);
  return kExitOk;
}

}  // namespace qv::cli
