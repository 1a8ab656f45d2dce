// Reading the address tree, the largest reply of the service (a country-sized tree of
// provinces, districts, wards and branches), from its bytes to the model.
#include <string>

#include "apis/models/response/province_response_model.h"
#include "bench.h"

namespace {

// 63 provinces x 11 districts x 16 wards, a branch per district: about the real country.
std::string countryTree() {
  using ekyc::Json;
  // The loops give 63 * 11 * 16 = 11,088 wards in 693 districts.
  Json provinces = Json::array();
  for (int p = 0; p < 63; ++p) {
    Json districts = Json::array();
    Json provinceBranches = Json::array();
    for (int d = 0; d < 11; ++d) {
      Json wards = Json::array();
      // The ward code joins the three indices as p * 10000 + d * 100 + w, unique because d and w
      // stay below 100: province 62, district 10, ward 15 gives "621015". Nothing is zero-padded,
      // so the very first ward is "0".
      for (int w = 0; w < 16; ++w)
        wards.push_back({{"wardName", "Phường Bến Nghé " + std::to_string(w)},
                         {"wardCode", std::to_string(p * 10000 + d * 100 + w)},
                         {"wardType", "Phường"},
                         {"wardId", std::to_string(w)}});
      // Each branch goes into the tree twice, in its province's list and as the single entry of
      // its district's list, so the text carries 1,386 branch records for 693 branches.
      Json branch = {{"branchName", "Chi nhánh Quận " + std::to_string(d)},
                     {"branchCode", "B" + std::to_string(p * 100 + d)},
                     {"branchType", "CN"},
                     {"branchAddress", "Số 1 Đường Lê Lợi, Quận " + std::to_string(d)}};
      provinceBranches.push_back(branch);
      districts.push_back({{"districtName", "Quận " + std::to_string(d)},
                           {"districtCode", std::to_string(p * 100 + d)},
                           {"districtType", "Quận"},
                           {"wardsInfos", wards},
                           {"branchInfos", Json::array({branch})}});
    }
    provinces.push_back({{"provinceName", "Tỉnh " + std::to_string(p)},
                         {"provinceCode", std::to_string(p)},
                         {"provinceType", "Tỉnh"},
                         {"districtsInfos", districts},
                         {"branchInfos", provinceBranches}});
  }
  Json reply = {{"status", "SUCCESS"},
                {"code", "00"},
                {"message", ""},
                {"data", {{"provinceInfos", provinces}}}};
  return reply.dump();
}

void wireSection(const bench::Options& options) {
  // Built once, before any timing, so the figures cover reading the text and not producing it.
  const std::string body = countryTree();
  bench::printFigure("wire_province_tree_size", body.size() / 1024.0, "KiB");
  // Lives outside the lambda so that the count of the last run can be printed after the
  // measurement.
  std::size_t wards = 0;
  const auto stats = bench::measure(
      [&] {
        // The timed work includes destroying the model, which goes out of scope at the end of each
        // run.
        const auto model = ekyc::ProvinceResponseModel::fromJsonText(body);
        // Reset per run, or the count would add up over the iterations. A complete read ends at
        // 11,088; the walk only adds up the sizes of 693 ward lists.
        wards = 0;
        for (const auto& p : model.data.provinceInfos)
          for (const auto& d : p.districtsInfos) wards += d.wardsInfos.size();
      },
      options.iterations);
  bench::printFigure("wire_province_tree_wards", static_cast<double>(wards), "wards");
  bench::printStats("wire_province_tree_read", stats);
  // The share of the JSON parser alone.
  bench::printStats("wire_province_tree_parse",
                    bench::measure([&] { (void)ekyc::wire::parse(body); }, options.iterations));
}

}  // namespace

BENCH_SECTION("wire", wireSection);
