// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryItems.h"

#include <algorithm>

#include "CaseFold.h"
#include "StrUtil.h"
#include "TextEncoding.h"
#include "UserSettings.h"

namespace qv {

namespace {

constexpr std::string_view kPilcrow = "\xC2\xB6";  // "¶"
constexpr const char* kKey = "Hist";

}  // namespace

bool THistoryItems::LoadItems(TUserSettings* settings) {
  // A maximum of zero or less turns the history off: nothing is read, false is answered, and
  // FItems and FItemsLoaded keep their present state.
  if (FMaxHistory <= 0) return false;
  if (settings) FItems = SplitLines(settings->readString(FHistName, kKey, ""));
  // Reverses JoinedItems, which writes one pilcrow for each character of a line break. A CR LF
  // break was stored as two pilcrows and a lone CR as one.
  const std::string pilcrows =
      FCrOnly ? std::string(kPilcrow) : std::string(kPilcrow) + std::string(kPilcrow);
  for (std::string& item : FItems)
    item = ReplaceAll(std::move(item), pilcrows, FCrOnly ? "\r" : "\r\n");
  // The emptiness check keeps begin() + 1 inside the vector. Because remove_if starts at item 1,
  // only item 0 may stay empty.
  if (!FItems.empty())
    FItems.erase(std::remove_if(FItems.begin() + 1, FItems.end(),
                                [](const std::string& s) { return s.empty(); }),
                 FItems.end());
  FChanged = false;
  FItemsLoaded = true;
  return !FItems.empty();
}

void THistoryItems::SaveItems(const std::string& text, TUserSettings* settings) {
  if (FMaxHistory <= 0) return;
  // The top item gives way when it equals text with its last character removed. For example, "ab"
  // stored while typing is replaced by "abc".
  if (!FItems.empty() && FItems[0] == WithoutLastChar(text)) FItems.erase(FItems.begin());
  auto same = std::find_if(FItems.begin(), FItems.end(),
                           [&](const std::string& s) { return SameText(s, text); });
  if (same != FItems.end()) FItems.erase(same);
  FItems.insert(FItems.begin(), text);
  // Trimming after the insert keeps the new text and drops the oldest. For example, 41 items with
  // maxHistory 40 lose the last one.
  if (FItems.size() > size_t(FMaxHistory)) FItems.resize(size_t(FMaxHistory));
  if (settings) settings->writeString(FHistName, kKey, JoinedItems());
  FChanged = false;
}

std::string THistoryItems::JoinedItems() const {
  std::string joined;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i) joined += "\r\n";
    // CR is always replaced, so the item separator CR LF cannot appear inside an encoded item. LF
    // is replaced only when breaks are CR LF.
    std::string item = ReplaceAll(FItems[i], "\r", kPilcrow);
    if (!FCrOnly) item = ReplaceAll(std::move(item), "\n", kPilcrow);
    joined += item;
  }
  return joined;
}

}  // namespace qv
