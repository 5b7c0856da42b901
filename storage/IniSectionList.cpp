// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniSectionList.h"

#include <stdexcept>

#include "CaseFold.h"
#include "TextEncoding.h"

namespace qv {

// Three bytes a code point, most significant first: byte order is code point order (the
// stand-ins of undecodable bytes, surrogates, included).
TIniSectionList::TKey::TKey(std::string_view name) : Name(name) {
  // Three bytes per code point hold any value up to 0x10FFFF.
  Folded.reserve(3 * name.size());
  for (size_t i = 0; i < name.size();) {
    // NextCodePoint advances i itself, which is why the loop has no increment.
    const char32_t c = FoldCase(NextCodePoint(name, i));
    Folded += char(c >> 16);
    Folded += char(c >> 8);
    Folded += char(c);
  }
}

// The order of CompareText (CompareTextStable when case-sensitive).
bool TIniSectionList::TNameOrder::operator()(const TKey& a, const TKey& b) const {
  const int r = a.Folded.compare(b.Folded);
  // A case-insensitive list stops at the folded order. A case-sensitive list breaks ties between
  // equal folded names with CompareTextStable, so "A" and "a" become two keys.
  if (r != 0 || !CaseSensitive) return r < 0;
  return CompareTextStable(a.Name, b.Name) < 0;
}

const TIniSectionList::TItems::value_type& TIniSectionList::Item(size_t index) const {
  // The index is rebuilt lazily after a change. Map nodes do not move, so the pointers stay valid
  // until an erase, and every erase clears FIndexCurrent.
  if (!FIndexCurrent) {
    FIndex.clear();
    FIndex.reserve(FItems.size());
    for (const auto& item : FItems) FIndex.push_back(&item);
    FIndexCurrent = true;
  }
  if (index >= FIndex.size()) throw std::out_of_range("TIniSectionList: index out of range");
  return *FIndex[index];
}

TIniSection* TIniSectionList::Find(std::string_view name) const {
  auto it = FItems.find(TKey(name));
  return it == FItems.end() ? nullptr : it->second.get();
}

TIniSection& TIniSectionList::Add(const std::string& name, std::unique_ptr<TIniSection> section) {
  auto [it, added] = FItems.try_emplace(TKey(name), std::move(section));
  if (added) FIndexCurrent = false;
  return *it->second;
}

TIniSection& TIniSectionList::Obtain(const std::string& name) {
  TKey key(name);
  auto it = FItems.lower_bound(key);
  // lower_bound gives the first key not before key; that key is equal to key when key is also not
  // before it. One search thus serves both finding and the insert hint.
  if (it != FItems.end() && !FItems.key_comp()(key, it->first)) return *it->second;
  FIndexCurrent = false;
  return *FItems.emplace_hint(it, std::move(key), std::make_unique<TIniSection>())->second;
}

bool TIniSectionList::Remove(std::string_view name) {
  auto it = FItems.find(TKey(name));
  if (it == FItems.end()) return false;
  FItems.erase(it);
  FIndexCurrent = false;
  return true;
}

void TIniSectionList::Clear() {
  FItems.clear();
  FIndexCurrent = false;
}

void TIniSectionList::SetCaseSensitive(bool value) {
  if (value == CaseSensitive()) return;
  // Moves nodes under the new order without copying sections. When a node's key already exists,
  // its insert fails and the node is freed, so the section that came first in the old order stays.
  TItems items(TNameOrder{value});
  while (!FItems.empty()) items.insert(FItems.extract(FItems.begin()));
  FItems.swap(items);
  FIndexCurrent = false;
}

}  // namespace qv
