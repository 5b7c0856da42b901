// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExampleProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qv::test {

// Copies the two example pictures beside the project, then writes the project text with each
// replacement applied in the given order, so a later pair sees the text the earlier ones left.
ExampleProject::ExampleProject(const TChanges& changes) {
  const std::filesystem::path src = std::filesystem::path(QUORVEL_SOURCE_DIR) / "examples";
  for (const char* f : {"anfang.bmp", "ende.bmp"}) std::filesystem::copy_file(src / f, Dir.File(f));
  std::string text = ReadBytes((src / "example.qvp").string());
  for (const auto& [from, to] : changes) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first occurrence is replaced; a missing key fails the test, but the remaining pairs
    // are still applied.
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  // Binary mode writes the edited text byte for byte, with no line-ending conversion.
  std::ofstream(Project, std::ios::binary) << text;
}

}  // namespace qv::test
