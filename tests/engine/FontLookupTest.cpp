// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the text font through fontconfig: the installed DejaVu Sans wherever it lies, a
// folder that only the configuration names, and no stand-in for a family that is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FontLookup.h"
#include "PictureTestSupport.h"
#include "TextRaster.h"

namespace qv::test {
namespace {

class FontLookup : public TPictureTest {};

TEST_F(FontLookup, FindsTheInstalledFamilyAndNoStandInForAMissingOne) {
  const std::string file = FindFontFile("DejaVu Sans");
  EXPECT_EQ(std::filesystem::path(file).filename(), "DejaVuSans.ttf") << file;
  EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
  EXPECT_EQ(FindFontFile("dejavu sans"), file);
  EXPECT_EQ(FindFontFile("Quorvel Keine Solche Schrift"), "");
  EXPECT_FALSE(TTextRaster(file).Builtin());
}

// A configuration of one font folder of ours: the font is found there under any file name.
TEST_F(FontLookup, LooksWhereTheConfigurationSays) {
  const std::string installed = FindFontFile("DejaVu Sans");
  ASSERT_FALSE(installed.empty());
  std::filesystem::create_directories(Path("schriften"));
  std::filesystem::copy_file(installed, Path("schriften/eigene.ttf"));
  std::ofstream(Path("fonts.conf")) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>"
                                    << Path("schriften") << "</dir>\n  <cachedir>"
                                    << Path("cache") << "</cachedir>\n</fontconfig>\n";
  const char* old = std::getenv("FONTCONFIG_FILE");
  const std::string saved = old ? old : "";
  setenv("FONTCONFIG_FILE", Path("fonts.conf").c_str(), 1);
  const std::string found = FindFontFile("DejaVu Sans");
  const std::string other = FindFontFile("Liberation Serif");
  old ? setenv("FONTCONFIG_FILE", saved.c_str(), 1) : unsetenv("FONTCONFIG_FILE");
  EXPECT_EQ(found, Path("schriften/eigene.ttf"));
  EXPECT_EQ(other, "");
}

}  // namespace
}  // namespace qv::test
