// SPDX-License-Identifier: GPL-3.0-or-later
// The lists and limits of the project file. A point list is "X,Y;" per point and a triangle
// list "A,B,C;" per triangle, every number in upper-case hexadecimal with at least four digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ini.h"
#include "Types.h"

namespace qv {

// A larger file is no project file and is not read. The largest lists a project holds take
// about 3.3 MB (65536 points a source, 131072 triangles); a file of tiny sections this large
// loads in about a second and 200 MB.
inline constexpr uintmax_t kMaxProjectFileSize = 8u << 20;
// A project or sequence file beyond that size is refused: shows "<fn>\rist zu groß für <what>
// (höchstens 8 MB)" and answers true.
bool RefusedAsTooLarge(const std::string& fn, const std::string& what);
// Only the first kMaxProjectLineLength characters of a list take part.
inline constexpr size_t kMaxProjectLineLength = 4u << 20;
// Further entries of a list are ignored.
inline constexpr size_t kMaxProjectPoints = 65536;
inline constexpr size_t kMaxProjectTriangles = 131072;

inline constexpr const char* kProjectTypeMark = "ZuntMorphing";

// Keeps an undecodable line of a document file to be reported once the file has shown to be
// of the expected type: a picture opened by mistake is refused without it.
class TDeferredEncodingError {
 public:
  TEncodingErrorHandler Handler() {
    return [this](TIniStream&, int32_t line) { FLine = line; };
  }
  void Report(TIni& ini) const {
    if (FLine > 0) ini.DefaultOnEncodingError(ini, FLine);
  }

 private:
  int32_t FLine = 0;
};

std::string FormatPointList(const TAngleArray& points);
std::string FormatTriangleList(const std::vector<TTrianglePerIndex>& triangles);
// Complete entries of two numbers, at most kMaxProjectPoints of them. cut, when given, tells
// whether entries were left out for the limits (the count or the line length).
TAngleArray ScanPointList(std::string_view text, bool* cut = nullptr);
// Complete entries of three numbers, at most kMaxProjectTriangles of them.
std::vector<TTrianglePerIndex> ScanTriangleList(std::string_view text, bool* cut = nullptr);
// The message of a project whose lists were cut to the limits.
std::string ListsCutText(const std::string& fileName);
// What a loaded project lost by evening out its lists (after its file name and "\r"): the
// points beyond the shorter of the two lists, the triangles naming points of neither. Empty
// when nothing was lost.
std::string UnevenListsText(int32_t points1, int32_t points2, int32_t droppedTriangles);

}  // namespace qv
