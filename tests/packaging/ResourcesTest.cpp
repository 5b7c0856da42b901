// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt resource list: every file it names exists, every alias the editor uses is there at
// every size, the PNG files have the pixel size their folder promises, and the sound "flup"
// has the format the editor plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "FileBytes.h"

namespace qv::test {
namespace {

// Checks the Qt resource list against the files it names. ReadQrc collects each aliased file entry
// of resources/quorvel.qrc as an alias and a path relative to resources/. The first test checks
// those paths and aliases. The second looks aliases up in a map and reads the PNG header behind
// each one to compare its size with the size in the alias. The desktop icons are checked again in
// the hicolor theme tree under their theme names, and the sound is parsed at the fixed offsets of
// a 44-byte WAVE header.
struct TQrcEntry {
  std::string Alias, File;
};

std::vector<TQrcEntry> ReadQrc() {
  const std::string text = ReadBytes(SourcePath("resources/quorvel.qrc"));
  std::vector<TQrcEntry> out;
  // The alias group stops at the closing quote and the file group at the next '<', so neither can
  // run into the following entry.
  const std::regex file(R"re(<file alias="([^"]+)">([^<]+)</file>)re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), file); it != std::sregex_iterator();
       ++it)
    out.push_back({(*it)[1], (*it)[2]});
  return out;
}

// Width and height of a PNG file from its IHDR chunk; (0, 0) when it is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  const std::string b = ReadBytes(path);
  // 24 bytes are needed to read the height at offsets 20 to 23; shorter files, files without the
  // signature in bytes 0 to 7, or files whose first chunk type at 12 to 15 is not IHDR all give
  // (0, 0).
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  // In PNG the width sits at offset 16 and the height at offset 20, both big-endian.
  return {Be32(b, 16), Be32(b, 20)};
}

// Each name is checked under five aliases: the unsized one and four sized ones. 55 names give 275
// aliases.
const char* const kToolIcons[] = {"file-new",
                                  "file-open",
                                  "file-save",
                                  "file-save-as",
                                  "frame-save",
                                  "text-edit",
                                  "sequence-new",
                                  "sequence-open",
                                  "sequence-save",
                                  "sequence-save-as",
                                  "exit",
                                  "zoom-auto",
                                  "zoom-normal",
                                  "zoom-in",
                                  "zoom-out",
                                  "points-large",
                                  "points-medium",
                                  "points-small",
                                  "points-in-image-mode",
                                  "grid-colour",
                                  "settings",
                                  "source-start",
                                  "source-end",
                                  "reverse",
                                  "mode-image",
                                  "mode-image-active",
                                  "mode-points",
                                  "mode-points-active",
                                  "mode-net",
                                  "mode-net-active",
                                  "video-create",
                                  "video-last",
                                  "convert",
                                  "about",
                                  "help",
                                  "picture-open",
                                  "picture-edit",
                                  "rect-save",
                                  "rect-save-edit",
                                  "triangle-indexes",
                                  "preview-morph",
                                  "preview-blend",
                                  "grid",
                                  "preview-play",
                                  "preview-pause",
                                  "player-play",
                                  "player-stop",
                                  "player-next",
                                  "player-prev",
                                  "player-step",
                                  "player-back",
                                  "morph-add",
                                  "morph-remove",
                                  "properties",
                                  "render-now"};
// Desktop icons: the theme folder, the name in the icon theme and the name in the resources.
struct TDesktopIcon {
  const char* Kind;
  const char* ThemeName;
  const char* Alias;
};
// Each desktop icon is checked under nine aliases, nine for three icons giving 27, and in eight
// hicolor folders plus the scalable one.
const TDesktopIcon kDesktopIcons[] = {
    {"apps", "de.zunt.quorvel", "quorvel"},
    {"mimetypes", "application-x-quorvel-project", "application-x-quorvel-project"},
    {"mimetypes", "application-x-quorvel-sequence", "application-x-quorvel-sequence"}};

TEST(ResourceList, NamesExistingFilesUnderUniqueAliases) {
  const auto entries = ReadQrc();
  // A lower bound, so that a change in the .qrc layout that makes the pattern match nothing fails
  // here instead of passing both loops with no entries.
  ASSERT_GT(entries.size(), 200u);
  std::set<std::string> aliases;
  for (const auto& e : entries) {
    // set::insert reports false in .second when the alias was already there, so each repeat is
    // reported once per extra occurrence.
    EXPECT_TRUE(aliases.insert(e.Alias).second) << "alias twice: " << e.Alias;
    // The paths in the list are relative to the resources folder, the same base the other tests
    // use.
    EXPECT_TRUE(std::filesystem::is_regular_file(SourcePath("resources/" + e.File))) << e.File;
  }
}

TEST(ResourceList, HasEveryIconAtEverySizeWithThatPixelSize) {
  std::map<std::string, std::string> files;
  // A repeated alias keeps only its last file here; the first test is the one that reports
  // repeats.
  for (const auto& e : ReadQrc()) files[e.Alias] = e.File;
  auto check = [&](const std::string& alias, uint32_t size) {
    auto it = files.find(alias);
    // ASSERT_* inside a lambda returns only from the lambda, so a missing alias is reported and
    // the loop goes on with the next one.
    ASSERT_NE(it, files.end()) << "missing alias " << alias;
    // A file that is no PNG gives (0, 0), so both expectations below fail for it.
    auto [w, h] = PngSize(SourcePath("resources/" + it->second));
    EXPECT_EQ(w, size) << alias;
    EXPECT_EQ(h, size) << alias;
  };
  for (const char* name : kToolIcons) {
    // The unsized alias must be the 32-pixel drawing. Then, for example, "icons/24/zoom-in.png"
    // must be 24 by 24.
    check(std::string("icons/") + name + ".png", 32);
    for (int size : {16, 24, 32, 48})
      check("icons/" + std::to_string(size) + "/" + name + ".png", size);
  }
  for (const auto& icon : kDesktopIcons) {
    // For desktop icons the unsized alias must be the largest, 256 by 256, and 22, 64 and 128 are
    // extra sizes.
    check(std::string("icons/") + icon.Alias + ".png", 256);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
      check("icons/" + std::to_string(size) + "/" + icon.Alias + ".png", size);
  }
}

TEST(ResourceList, ActiveModeIconsDifferFromTheNormalOnes) {
  for (const char* mode : {"mode-image", "mode-points", "mode-net"}) {
    const std::string base = SourcePath("resources/icons/24/") + mode;
    // Reads the 24-pixel files straight from the source tree, not through the aliases, and only
    // demands that the bytes differ.
    EXPECT_NE(ReadBytes(base + ".png"), ReadBytes(base + "-active.png")) << mode;
  }
}

TEST(DesktopIcons, HicolorTreeHasEverySizeAndTheScalableDrawing) {
  const std::string root = SourcePath("resources/icons/hicolor/");
  for (const auto& icon : kDesktopIcons) {
    const std::string kind = icon.Kind, name = icon.ThemeName;
    // uint32_t here so that make_pair(size, size) has the same type as PngSize's result and
    // EXPECT_EQ compares pairs directly.
    for (uint32_t size : {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u}) {
      // Folder names such as "48x48", as the hicolor theme layout uses them.
      const std::string dir = std::to_string(size) + "x" + std::to_string(size);
      EXPECT_EQ(PngSize(root + dir + "/" + kind + "/" + name + ".png"), std::make_pair(size, size))
          << name << " " << dir;
    }
    const std::string svg = ReadBytes(root + "scalable/" + kind + "/" + name + ".svg");
    // Only requires "<svg" somewhere in the file; its drawing is not checked.
    EXPECT_NE(svg.find("<svg"), std::string::npos) << name;
  }
}

// The sound: RIFF/WAVE with one PCM format chunk: mono, 16 bit, 20000 samples per second.
TEST(SoundFlup, IsShortMonoPcm16At20000HzWithoutClicks) {
  const std::string b = ReadBytes(SourcePath("resources/flup.wav"));
  // 44 bytes: 12 of RIFF header, 24 of format chunk, 8 of data chunk header; all offsets below
  // assume this order with no other chunk between.
  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  // The RIFF size counts every byte after its own 8-byte header.
  EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le(b, 16, 4), 16u);     // plain PCM format block
  EXPECT_EQ(Le(b, 20, 2), 1u);      // PCM
  EXPECT_EQ(Le(b, 22, 2), 1u);      // mono
  EXPECT_EQ(Le(b, 24, 4), 20000u);  // samples per second
  // 20000 samples per second times 1 channel times 2 bytes per sample.
  EXPECT_EQ(Le(b, 28, 4), 40000u);  // bytes per second
  EXPECT_EQ(Le(b, 32, 2), 2u);      // block align
  EXPECT_EQ(Le(b, 34, 2), 16u);     // bits per sample
  ASSERT_EQ(b.substr(36, 4), "data");
  const uint32_t bytes = Le(b, 40, 4);
  // The data chunk must fill the rest of the file exactly, so no chunk may follow it.
  ASSERT_EQ(bytes, b.size() - 44);
  const size_t n = bytes / 2;
  EXPECT_GE(n, 1000u);  // 0.05 s
  EXPECT_LE(n, 6000u);  // 0.3 s
  int peak = 0;
  for (size_t i = 0; i < n; ++i)
    peak = std::max(peak, std::abs(int(int16_t(Le(b, 44 + 2 * i, 2)))));
  EXPECT_GT(peak, 8000) << "audible";
  EXPECT_LT(peak, 32767) << "not clipped";
  // The first and last samples must lie within 500 of silence.
  EXPECT_LT(std::abs(int(int16_t(Le(b, 44, 2)))), 500) << "soft start";
  EXPECT_LT(std::abs(int(int16_t(Le(b, 44 + 2 * (n - 1), 2)))), 500) << "soft end";
}

}  // namespace
}  // namespace qv::test
