/*
 * Accumulates labelled verdicts and turns them into the scores of an evaluation. Each add() fills
 * two stores together: a count matrix, and a per-image list of hit and confidence. metrics() takes
 * the class rates from the matrix and the calibration bins from the list. It recomputes everything
 * on each call and changes no state, so it may be called between adds.
 */
#include "eval_metrics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ekyc::eval {

Tally::Tally(int classes, std::vector<bool> valid, int bins)
    : classes_(classes),
      valid_(std::move(valid)),
      bins_(bins),
      confusion_(std::size_t(classes), std::vector<int>(std::size_t(classes), 0)) {
  // metrics() indexes the flags by class number, so a shorter vector would be read past its end
  // there.
  if (int(valid_.size()) != classes) throw std::logic_error("one validity flag per class");
}

void Tally::add(int truth, int predicted, double confidence) {
  // Both indices are checked before either store changes, so a throw leaves the matrix and the
  // sample list in agreement.
  if (truth < 0 || truth >= classes_ || predicted < 0 || predicted >= classes_)
    throw std::out_of_range("class index out of range");
  confusion_[std::size_t(truth)][std::size_t(predicted)]++;
  samples_.push_back({truth == predicted, confidence});
}

Metrics Tally::metrics() const {
  Metrics m;
  m.confusion = confusion_;
  m.total = int(samples_.size());
  m.perClass.resize(std::size_t(classes_));
  int right = 0, validTotal = 0, validRejected = 0, faultTotal = 0, faultAccepted = 0;
  for (int t = 0; t < classes_; ++t) {
    ClassStats& s = m.perClass[std::size_t(t)];
    int accepted = 0;
    for (int p = 0; p < classes_; ++p) {
      const int n = confusion_[std::size_t(t)][std::size_t(p)];
      s.support += n;
      m.perClass[std::size_t(p)].predicted += n;
      // Any valid class counts as accepted, not just the right one. Of 10 images of a valid class,
      // 7 right, 2 taken for another valid class and 1 for a fault give recall 0.7 but falseReject
      // 0.1.
      if (valid_[std::size_t(p)]) accepted += n;
    }
    right += confusion_[std::size_t(t)][std::size_t(t)];
    if (valid_[std::size_t(t)]) {
      validTotal += s.support;
      validRejected += s.support - accepted;
      s.falseReject = s.support ? double(s.support - accepted) / s.support : 0;
    } else {
      faultTotal += s.support;
      faultAccepted += accepted;
      s.falseAccept = s.support ? double(accepted) / s.support : 0;
    }
  }
  // Needs its own pass: a class's predicted count is a column sum, complete only after every row
  // has been read.
  for (int c = 0; c < classes_; ++c) {
    ClassStats& s = m.perClass[std::size_t(c)];
    const int hit = confusion_[std::size_t(c)][std::size_t(c)];
    s.recall = s.support ? double(hit) / s.support : 0;
    s.precision = s.predicted ? double(hit) / s.predicted : 0;
  }
  m.accuracy = m.total ? double(right) / m.total : 0;
  m.validRejected = validTotal ? double(validRejected) / validTotal : 0;
  m.faultsAccepted = faultTotal ? double(faultAccepted) / faultTotal : 0;

  m.calibration.resize(std::size_t(bins_));
  for (int b = 0; b < bins_; ++b) {
    m.calibration[std::size_t(b)].lo = double(b) / bins_;
    m.calibration[std::size_t(b)].hi = double(b + 1) / bins_;
  }
  for (const Sample& s : samples_) {
    // With 10 bins, 0.87 goes to bin 8; 1.0 would give 10, so the clamp puts it in bin 9.
    const int b = std::clamp(int(std::floor(s.confidence * bins_)), 0, bins_ - 1);
    CalibrationBin& bin = m.calibration[std::size_t(b)];
    bin.count++;
    bin.confidence += s.confidence;
    bin.accuracy += s.right;
  }
  for (CalibrationBin& bin : m.calibration) {
    if (!bin.count) continue;
    bin.confidence /= bin.count;
    bin.accuracy /= bin.count;
    // A bin with 20 of 100 images, mean confidence 0.9 and accuracy 0.7 adds 0.2 * 0.2 = 0.04.
    // Empty bins were skipped above, so neither division meets a zero.
    m.ece += double(bin.count) / m.total * std::fabs(bin.accuracy - bin.confidence);
  }
  return m;
}

}  // namespace ekyc::eval
