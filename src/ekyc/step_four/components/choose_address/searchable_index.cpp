/*
 * Builds three lower-case keys per entry up front, then answers each query with a linear scan over
 * them. entries_ and keys_ run in parallel, so a position returned by match() indexes both.
 */
#include "searchable_index.h"

#include "search_text.h"

namespace ekyc::search {

EKycSearchableListModel makeEntry(std::u16string code, std::u16string name) {
  EKycSearchableListModel e{std::move(code), std::move(name), {}};
  // Folds e.name, since the parameter `name` has already been moved from.
  e.noAccentName = foldDiacritics(e.name);
  return e;
}

SearchableIndex::SearchableIndex(std::vector<EKycSearchableListModel> entries)
    : entries_(std::move(entries)) {
  keys_.reserve(entries_.size());
  for (const EKycSearchableListModel& e : entries_)
    keys_.push_back({toLower(e.noAccentName), toLower(composeVietnamese(e.name)), toLower(e.code)});
}

std::vector<std::size_t> SearchableIndex::match(std::u16string_view query) const {
  std::vector<std::size_t> shown;
  shown.reserve(entries_.size());
  // The query is composed but not folded: "ha" finds "Hà Nội" through the folded key, while "hà"
  // finds it through the name key.
  const std::u16string q = toLower(composeVietnamese(query));
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const Keys& k = keys_[i];
    if (q.empty() || k.folded.find(q) != std::u16string::npos ||
        k.name.find(q) != std::u16string::npos || k.code.find(q) != std::u16string::npos)
      shown.push_back(i);
  }
  return shown;
}

}  // namespace ekyc::search
