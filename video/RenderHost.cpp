// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenderHost.h"

#include "Dialogs.h"

namespace qv {

void TRenderHost::VideoNotOpened(const std::string& reason) {
  // An empty reason, as after a cancelled codec choice, shows no message.
  if (!reason.empty()) Dialogs().ShowInformation(reason);
}

}  // namespace qv
