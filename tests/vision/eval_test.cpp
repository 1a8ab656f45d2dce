// The scores of ekyc-vision eval on a labelled set.
#include <gtest/gtest.h>

#include <cmath>

#include "eval_metrics.h"

namespace {

using ekyc::eval::Tally;

// Three classes, the first valid; five images with the verdict's confidence.
TEST(EvalMetrics, RatesAndCalibrationOfASmallTable) {
  Tally t(3, {true, false, false});
  t.add(0, 0, 0.95);
  t.add(0, 1, 0.6);  // a valid image rejected
  t.add(1, 0, 0.9);  // a fault accepted
  t.add(1, 1, 0.8);
  t.add(2, 2, 0.99);
  const auto m = t.metrics();
  EXPECT_EQ(m.confusion, (std::vector<std::vector<int>>{{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}));
  EXPECT_DOUBLE_EQ(m.accuracy, 0.6);
  EXPECT_DOUBLE_EQ(m.perClass[0].recall, 0.5);
  EXPECT_DOUBLE_EQ(m.perClass[0].precision, 0.5);
  EXPECT_DOUBLE_EQ(m.perClass[0].falseReject, 0.5);
  EXPECT_DOUBLE_EQ(m.perClass[1].falseAccept, 0.5);
  EXPECT_DOUBLE_EQ(m.perClass[2].falseAccept, 0.0);
  EXPECT_DOUBLE_EQ(m.validRejected, 0.5);
  EXPECT_DOUBLE_EQ(m.faultsAccepted, 1.0 / 3);
  EXPECT_EQ(m.calibration[9].count, 3);
  EXPECT_NEAR(m.calibration[9].accuracy, 2.0 / 3, 1e-12);
  // 3/5 |2/3 - 0.9467| + 1/5 |0 - 0.6| + 1/5 |1 - 0.8|
  EXPECT_NEAR(m.ece, 0.6 * std::abs(2.0 / 3 - 2.84 / 3) + 0.2 * 0.6 + 0.2 * 0.2, 1e-12);
  EXPECT_THROW(t.add(3, 0, 0.5), std::out_of_range);
}

}  // namespace
