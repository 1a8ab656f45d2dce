/*
 * Groups findings by their text, in first-seen order, and joins the groups into one message that
 * raiseIfAny throws as a ModelError.
 */
#include "unsupported.h"

#include "tflite/interpreter.h"

namespace tflite::detail {
namespace {

// "#4, #9-#11": runs of consecutive indices as ranges.
std::string indexList(const std::vector<int>& indices, const char* prefix) {
  std::string s;
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t j = i;
    while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
    if (!s.empty()) s += ", ";
    s += prefix + std::to_string(indices[i]);
    // A pair is written out and only three or more become a range: 4, 5 gives "#4, #5", but 9, 10,
    // 11 gives "#9-#11".
    if (j > i) s += std::string(j > i + 1 ? "-" : ", ") + prefix + std::to_string(indices[j]);
    i = j + 1;
  }
  return s;
}

}  // namespace

void UnsupportedFeatures::add(std::vector<Group>& groups, const std::string& what, int index) {
  for (Group& g : groups)
    if (g.first == what) {
      // Compares with the last index only, so a repeat is dropped just when it directly follows
      // itself within the group.
      if (g.second.empty() || g.second.back() != index) g.second.push_back(index);
      return;
    }
  groups.push_back({what, {index}});
}

std::string UnsupportedFeatures::message() const {
  std::string s;
  auto list = [&s](const std::vector<Group>& groups, const char* one, const char* many,
                   const char* prefix) {
    for (const Group& g : groups) {
      // Both list calls append to the same s, so this also separates the last operator group from
      // the first tensor group.
      if (!s.empty()) s += "; ";
      s += g.first + " at " + (g.second.size() == 1 ? one : many) + " " +
           indexList(g.second, prefix);
    }
  };
  list(operators_, "operator", "operators", "#");
  list(tensors_, "tensor", "tensors", "");
  return s;
}

void UnsupportedFeatures::raiseIfAny() const {
  if (!empty()) throw ModelError("tflite: the model needs what this runtime does not support: " +
                                 message());
}

}  // namespace tflite::detail
