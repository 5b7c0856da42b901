#include "IniSectionList.h"

#include <stdexcept>

#include "CaseFold.h"

namespace qv {

bool TIniSectionList::TNameOrder::operator()(std::string_view a, std::string_view b) const {
  return (CaseSensitive ? CompareTextStable(a, b) : CompareText(a, b)) < 0;
}

const TIniSectionList::TItems::value_type& TIniSectionList::Item(size_t index) const {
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
  auto it = FItems.find(name);
  return it == FItems.end() ? nullptr : it->second.get();
}

TIniSection& TIniSectionList::Add(const std::string& name, std::unique_ptr<TIniSection> section) {
  auto [it, added] = FItems.try_emplace(name, std::move(section));
  if (added) FIndexCurrent = false;
  return *it->second;
}

TIniSection& TIniSectionList::Obtain(const std::string& name) {
  if (TIniSection* s = Find(name)) return *s;
  return Add(name, std::make_unique<TIniSection>());
}

bool TIniSectionList::Remove(std::string_view name) {
  auto it = FItems.find(name);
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
  TItems items(TNameOrder{value});
  while (!FItems.empty()) items.insert(FItems.extract(FItems.begin()));
  FItems.swap(items);
  FIndexCurrent = false;
}

}  // namespace qv
