// What a model file needs that the runtime lacks, gathered over the whole file: one error
// names every missing operator and feature with where it occurs, so that a bank sees the
// full list at once instead of one item per attempt.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tflite::detail {

class UnsupportedFeatures {
 public:
  // e.g. ("operator PRELU (code 54)", 4): grouped by text, indices in the order given.
  void atOperator(const std::string& what, int op) { add(operators_, what, op); }
  void atTensor(const std::string& what, int tensor) { add(tensors_, what, tensor); }
  bool empty() const { return operators_.empty() && tensors_.empty(); }
  // "operator PRELU (code 54) at operators #4, #9-#11; sparse tensor at tensor 7".
  std::string message() const;
  // Throws the ModelError listing everything, if anything was found.
  void raiseIfAny() const;

 private:
  using Group = std::pair<std::string, std::vector<int>>;
  static void add(std::vector<Group>& groups, const std::string& what, int index);
  std::vector<Group> operators_, tensors_;
};

}  // namespace tflite::detail
