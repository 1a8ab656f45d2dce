// The pickers' search on the largest ward list of the sandbox's tree: what one keystroke costs
// when the applicant types a ward's name without marks.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench.h"
#include "search_text.h"
#include "searchable_index.h"

namespace {

// Converts UTF-8 to UTF-16 for the index entries. The input is expected to be well formed, as
// continuation bytes are masked and not checked.
std::u16string utf16(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    // The lead byte tells how many bytes follow: 0xE1 is at least 0xE0 and below 0xF0, so two.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Strips the length bits from the lead byte, then each following byte adds six bits. For E1 BA
    // BF the mask is 0x3F >> 2 = 0x0F, which leaves 1, and the result is U+1EBF.
    if (extra) cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += 1 + extra;
    // Code points beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600 and gives 0xD83D,
    // 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void pickerSection(const bench::Options& options) {
  std::ifstream in(EKYC_SANDBOX_PROVINCES);
  const auto tree = nlohmann::json::parse(in);
  // The province with the most wards, all of them in one list.
  std::vector<ekyc::search::EKycSearchableListModel> wards;
  std::string provinceName;
  for (const auto& p : tree.at("provinceInfos")) {
    std::vector<ekyc::search::EKycSearchableListModel> list;
    for (const auto& d : p.at("districtsInfos"))
      for (const auto& w : d.at("wardsInfos"))
        list.push_back(ekyc::search::makeEntry(utf16(w.at("wardCode").get<std::string>()),
                                               utf16(w.at("wardName").get<std::string>())));
    // Strictly greater, so the first of two equally long provinces stays.
    if (list.size() > wards.size()) {
      wards = std::move(list);
      provinceName = p.at("provinceName").get<std::string>();
    }
  }
  bench::printFigure("picker_search_entries", static_cast<double>(wards.size()), "wards");
  bench::printStats("picker_index_build", bench::measure(
                                              [&] {
                                                ekyc::search::SearchableIndex index(wards);
                                                (void)index;
                                              },
                                              options.iterations));
  // A second index, built outside the timing and kept for the searches below.
  const ekyc::search::SearchableIndex index(wards);
  // Each prefix of the typed text is one keystroke's filtering.
  const std::u16string typed = u"phuong ben nghe";
  std::size_t shown = 0;
  const auto stats = bench::measure(
      [&] {
        // One run searches all 15 prefixes, from "p" to the full text.
        for (std::size_t n = 1; n <= typed.size(); ++n)
          shown += index.match(std::u16string_view(typed).substr(0, n)).size();
      },
      options.iterations);
  // Dividing by the 15 prefixes turns a run into a mean per keystroke: 3 ms becomes 0.2 ms. The
  // spread is therefore between whole runs; a single slow prefix does not show as the maximum.
  bench::Stats perKey{stats.median / typed.size(), stats.min / typed.size(),
                      stats.max / typed.size()};
  bench::printStats("picker_search", perKey);
  bench::printFigure("picker_search_ms", perKey.median, "ms");
  (void)shown;
}

}  // namespace

BENCH_SECTION("pickers", pickerSection);
