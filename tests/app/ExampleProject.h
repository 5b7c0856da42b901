// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled example project copied into a scratch folder for a test of the programs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "VideoTestTools.h"

namespace qv::test {

// Text replacements in the project file: (what, by what); each must occur.
using TChanges = std::vector<std::pair<std::string, std::string>>;

// A copy of the example project and its two pictures in a scratch folder, with some of its
// keys changed.
class ExampleProject {
 public:
  explicit ExampleProject(const TChanges& changes = {});
  TTempDir Dir;
  std::string Project = Dir.File("example.qvp");
};

}  // namespace qv::test
