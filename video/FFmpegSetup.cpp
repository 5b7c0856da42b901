// SPDX-License-Identifier: GPL-3.0-or-later
#include "FFmpegSetup.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace qv {

void InitFFmpegLibraries() {
  static std::once_flag once;
  // call_once runs the level setting only on the first call, even when several threads call at the
  // same time.
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

}  // namespace qv
