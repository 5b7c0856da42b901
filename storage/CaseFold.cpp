// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaseFold.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "TextEncoding.h"

namespace qv {

namespace {

struct TFoldPair {
  char32_t From, To;
};

// FoldCase searches this table with lower_bound, so its entries must stay sorted by From with no
// From given twice.
constexpr TFoldPair kFoldTable[] = {
#include "CaseFoldTable.inc"
};

}  // namespace

char32_t FoldCase(char32_t c) {
  // ASCII skips the table: only 'A' to 'Z' change, by 32, so 'A' (0x41) gives 'a' (0x61).
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  auto it = std::lower_bound(std::begin(kFoldTable), std::end(kFoldTable), c,
                             [](const TFoldPair& p, char32_t v) { return p.From < v; });
  return (it != std::end(kFoldTable) && it->From == c) ? it->To : c;
}

// NextCodePoint advances i and j, so each side moves by whole code points. Example: "Straße" and
// "STRASSE" fold to 'ß' and 's' at the fifth code point and differ there, rather than comparing
// equal.
int CompareText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = FoldCase(NextCodePoint(a, i));
    char32_t cb = FoldCase(NextCodePoint(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Equal up to the shorter text: the longer one sorts after, so "a" < "ab" and "" comes first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Ties are broken on the unfolded code points, so "A" (0x41) sorts before "a" (0x61).
int CompareTextStable(std::string_view a, std::string_view b) {
  if (int r = CompareText(a, b)) return r;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = NextCodePoint(a, i), cb = NextCodePoint(b, j);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Each bool gives 0 or 1, so their difference is -1, 0 or 1.
  return (i < a.size()) - (j < b.size());
}

}  // namespace qv
