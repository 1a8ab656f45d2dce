#include "vision/utils/model_card.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "vision/runtime.h"
#include "vision/utils/model_files.h"
#include "vision/utils/scores.h"

namespace vision {

std::string modelCardKey(const std::string& modelKey) {
  return std::filesystem::path(modelKey).replace_extension(".json").string();
}

ModelCard parseModelCard(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text);  // throws on bad JSON
  if (!j.is_object()) throw std::runtime_error("a model card is a JSON object");
  ModelCard card;
  if (j.contains("min_valid_confidence")) {
    const auto& v = j["min_valid_confidence"];
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
      throw std::runtime_error("min_valid_confidence must be a number in [0, 1]");
    card.minValidConfidence = v.get<double>();
  }
  return card;
}

ModelCard loadModelCard(const std::string& modelKey) {
  const std::string path = assetPath(modelCardKey(modelKey));
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    checkManifest(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return parseModelCard(text);
  } catch (const std::exception& e) {
    log(std::string("Model card refused, the arg-max rule is kept: ") + e.what());
    return {};
  }
}

int verdictIndex(std::span<const float> scores, const std::vector<bool>& valid,
                 const ModelCard& card) {
  if (!hasVerdict(scores)) return -1;
  std::size_t best = 0;
  for (std::size_t i = 1; i < scores.size(); ++i)
    if (scores[i] > scores[best]) best = i;
  const bool isValid = best < valid.size() && valid[best];
  if (!isValid || !card.minValidConfidence || scores[best] >= *card.minValidConfidence)
    return static_cast<int>(best);
  int rejection = -1;
  for (std::size_t i = 0; i < scores.size(); ++i)
    if (!(i < valid.size() && valid[i]) && (rejection < 0 || scores[i] > scores[rejection]))
      rejection = static_cast<int>(i);
  return rejection < 0 ? static_cast<int>(best) : rejection;
}

}  // namespace vision
