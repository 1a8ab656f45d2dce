// The entries of one searchable list with their search keys computed once, so that a keystroke
// costs one pass of substring tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ekyc::search {

// One entry of a searchable list: a province, district, ward or branch of the address tree.
struct EKycSearchableListModel {
  std::u16string code;
  std::u16string name;
  std::u16string noAccentName;  // name folded; built by makeEntry
};

EKycSearchableListModel makeEntry(std::u16string code, std::u16string name);

class SearchableIndex {
 public:
  explicit SearchableIndex(std::vector<EKycSearchableListModel> entries);

  // Positions of the entries shown for `query`, in their given order: an entry is shown when,
  // both sides in lower case, its folded name, its name or its code contains the query as typed
  // (not trimmed, not folded). An empty query shows every entry.
  std::vector<std::size_t> match(std::u16string_view query) const;

  const std::vector<EKycSearchableListModel>& entries() const { return entries_; }

 private:
  struct Keys {
    std::u16string folded, name, code;
  };
  std::vector<EKycSearchableListModel> entries_;
  std::vector<Keys> keys_;
};

}  // namespace ekyc::search
