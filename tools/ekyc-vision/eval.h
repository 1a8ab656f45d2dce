// ekyc-vision eval card|face DIR: a labelled image set through the module's own path (crop to
// the guide, resize, the model, the verdict rule), scored for a bank's ML team.
#pragma once

#include <string>

namespace ekyc::eval {

struct EvalOptions {
  std::string model;        // "card" or "face"
  std::string dataset;      // a folder of class sub-folders, or a CSV of file,label
  bool preCropped = false;  // images are guide-sized already
  bool json = false;
  std::string out = ".";  // where the two PNG files go
  double screenW = 390, screenH = 844;
};

// Prints the report (text, or one JSON object) and writes the plots; 0 on success.
int runEval(const EvalOptions& options);

}  // namespace ekyc::eval
