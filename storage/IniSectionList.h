// SPDX-License-Identifier: GPL-3.0-or-later
// The sections of an INI document by name, kept sorted: letter case is ignored unless the
// list is case-sensitive, and the unnamed section "" comes first. Finding, adding and removing
// a section cost log n; the positions of Name and Section are worked out again after a change,
// once, when first asked for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "IniSection.h"

namespace qv {

class TIniSectionList {
 public:
  size_t Count() const { return FItems.size(); }
  const std::string& Name(size_t index) const { return Item(index).first.Name; }
  TIniSection& Section(size_t index) const { return *Item(index).second; }

  // The section of that name, nullptr when there is none.
  TIniSection* Find(std::string_view name) const;
  // Inserts section under name at its sorted place; ignored (and section freed) when the
  // name exists. Answers the section now stored under the name.
  TIniSection& Add(const std::string& name, std::unique_ptr<TIniSection> section);
  // The section of that name, created empty when missing.
  TIniSection& Obtain(const std::string& name);
  // True when a section of that name existed.
  bool Remove(std::string_view name);
  void Clear();

  bool CaseSensitive() const { return FItems.key_comp().CaseSensitive; }
  // Sections whose names become equal (switching case sensitivity off) keep the first.
  void SetCaseSensitive(bool value);

 private:
  // The name with its case-folded code points in a coding whose byte order is their order, so
  // that a comparison is one memcmp.
  struct TKey {
    explicit TKey(std::string_view name);
    std::string Folded;
    std::string Name;
  };
  struct TNameOrder {
    bool CaseSensitive = false;
    bool operator()(const TKey& a, const TKey& b) const;
  };
  using TItems = std::map<TKey, std::unique_ptr<TIniSection>, TNameOrder>;
  const TItems::value_type& Item(size_t index) const;
  TItems FItems;
  // The items in order, valid while FIndexCurrent.
  mutable std::vector<const TItems::value_type*> FIndex;
  mutable bool FIndexCurrent = false;
};

}  // namespace qv
