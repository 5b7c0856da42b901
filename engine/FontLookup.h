// SPDX-License-Identifier: GPL-3.0-or-later
// Finding an installed font file through fontconfig, wherever the system keeps its fonts.
#pragma once

#include <string>

namespace qv {

// The file of the installed scalable font of the given family (e.g. "DejaVu Sans", regular
// weight and upright), as the system's fontconfig configuration finds it; empty when that
// family is not installed (no other family stands in for it) or fontconfig cannot be loaded.
std::string FindFontFile(const std::string& family);

}  // namespace qv
