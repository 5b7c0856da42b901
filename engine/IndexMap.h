// SPDX-License-Identifier: GPL-3.0-or-later
// The triangle index map of a frame, drawn on the synthesis pool: every thread draws all
// triangles, in list order, into the bands of rows it takes. The result is the one the bitmap canvas
// gives for the same triangles drawn with brush and pen colour i + 1 (fill, then outline).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Types.h"

namespace qv {

class TBitmap;

// Sizes raster to W x H at 32 bits and draws the triangles (corners taken from angles) into it.
void DrawIndexMap(TBitmap& raster, const std::vector<TTrianglePerIndex>& triangles,
                  const TAngleArray& angles, int32_t W, int32_t H);

// The most triangles a map of 16 bits a pixel numbers.
constexpr size_t kIndexMap16Triangles = 65535;

// The same map with 16 bits a pixel, each the value k + 1 itself (bottom-up rows), into the
// W x H values at map; for at most kIndexMap16Triangles triangles. A frame's synthesis reads
// half the memory then.
void DrawIndexMap16(uint16_t* map, const std::vector<TTrianglePerIndex>& triangles,
                    const TAngleArray& angles, int32_t W, int32_t H);

// Writes such a map into raster, sized W x H at 32 bits, as DrawIndexMap draws it.
void WriteIndexRaster(const uint16_t* map, int32_t W, int32_t H, TBitmap& raster);

}  // namespace qv
