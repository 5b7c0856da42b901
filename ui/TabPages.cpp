// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabPages.h"

#include <QTabBar>
#include <QTabWidget>

namespace qv {

void SetTabShown(QTabWidget& pages, int index, bool shown) {
  QTabBar& bar = *pages.tabBar();
  // The caption is saved in the tab's data on the first call only, so later calls restore it even
  // after it was blanked.
  if (!bar.tabData(index).isValid()) bar.setTabData(index, bar.tabText(index));  // the caption
  pages.setTabText(index, shown ? bar.tabData(index).toString() : QString());
  pages.setTabVisible(index, shown);
}

}  // namespace qv
