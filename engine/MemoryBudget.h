// SPDX-License-Identifier: GPL-3.0-or-later
// How much more memory this process can have: sizes are refused before their buffers are
// asked for, so that a size the machine cannot hold gives a message instead of an allocation
// failure or the out-of-memory killer.
#pragma once

#include <cstdint>

namespace qv {

// Bytes of frame buffers a pixel of the target frame takes while frames are computed: the
// target, both sources' resampled pictures and the triangle index map.
inline constexpr uint64_t kFrameBytesPerPixel = 16;

// The bytes this process may still allocate: the least of the machine's available memory,
// its control group's remaining memory and the process's address-space and data limits
// less what it uses of them. UINT64_MAX when nothing tells.
uint64_t AvailableMemory();
// True when bytes more fit into AvailableMemory.
bool MemoryAvailable(uint64_t bytes);

}  // namespace qv
