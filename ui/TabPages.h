// SPDX-License-Identifier: GPL-3.0-or-later
// Showing and hiding the tabs of a page control. Qt still draws the caption of a hidden tab
// when its page is the current one (as fragments above the tab bar): a hidden tab keeps its
// caption aside and carries none.
#pragma once

class QTabWidget;

namespace qv {

void SetTabShown(QTabWidget& pages, int index, bool shown);

}  // namespace qv
