// A classifier's model card: a small JSON file beside the model ("models/<model>.json", listed
// in the manifest like the model) with the least confidence at which a valid class is believed:
//   {"min_valid_confidence": 0.62}
// Below it the verdict is the model's best rejection class, so the applicant is asked to retake.
// Without a card the verdict is the plain arg-max.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vision {

struct ModelCard {
  std::optional<double> minValidConfidence;
};

// "models/x.tflite" -> "models/x.json".
std::string modelCardKey(const std::string& modelKey);

// The card of a model asset; an empty card when there is none. A card that is unreadable, not
// listed in the manifest or altered is refused (logged) and the arg-max rule is kept.
ModelCard loadModelCard(const std::string& modelKey);
// Throws std::runtime_error for a text that is not a model card.
ModelCard parseModelCard(const std::string& json);

// The verdict's class index: the highest score (ties to the lowest index); if that class is
// valid and its score is below the card's minimum, the highest-scoring class that is not
// valid. -1 when the scores have no verdict (scores.h).
int verdictIndex(std::span<const float> scores, const std::vector<bool>& valid,
                 const ModelCard& card);

}  // namespace vision
