// Scores of a classifier on labelled images: confusion matrix, per-class recall and precision,
// false accepts and rejects against the classes that count as valid, and calibration.
#pragma once

#include <string>
#include <vector>

namespace ekyc::eval {

struct ClassStats {
  int support = 0;  // images of the class
  int predicted = 0;
  double recall = 0, precision = 0;
  // For a fault class: share of its images accepted as some valid class. For a valid class:
  // share of its images rejected (predicted as a fault).
  double falseAccept = 0, falseReject = 0;
};

struct CalibrationBin {
  double lo = 0, hi = 0;
  int count = 0;
  double confidence = 0, accuracy = 0;  // means over the bin
};

struct Metrics {
  int total = 0;
  double accuracy = 0;
  std::vector<std::vector<int>> confusion;  // [true][predicted]
  std::vector<ClassStats> perClass;
  double validRejected = 0;   // pooled over valid classes
  double faultsAccepted = 0;  // pooled over fault classes
  std::vector<CalibrationBin> calibration;
  double ece = 0;  // expected calibration error over the bins
};

class Tally {
 public:
  // `valid[c]`: class c is an acceptable verdict (a valid card, a live face).
  Tally(int classes, std::vector<bool> valid, int bins = 10);
  // One image: its true class, the verdict and the confidence of that verdict.
  void add(int truth, int predicted, double confidence);
  Metrics metrics() const;

 private:
  int classes_;
  std::vector<bool> valid_;
  int bins_;
  std::vector<std::vector<int>> confusion_;
  struct Sample {
    bool right;
    double confidence;
  };
  std::vector<Sample> samples_;
};

}  // namespace ekyc::eval
