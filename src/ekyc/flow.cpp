#include "flow.h"

#include <stdexcept>

#include "apis/api_helper.h"
#include "helpers/console.h"
#include "helpers/toast_helper.h"

namespace ekyc::flow {

namespace {
const QString kLastStep = QStringLiteral("lastStep");

bool matches(const QString& code, const QString& lastStep) {
  if (code.endsWith(QLatin1Char('*'))) return lastStep.startsWith(code.chopped(1));
  return code == lastStep;
}
}  // namespace

const std::vector<StepRow>& road() {
  static const std::vector<StepRow> rows = {
      {Step::StepOne, "step_one/EKycStepOne", {}, {}, Step::Otp},
      {Step::Otp, "EKycOtp", {{"type", "OTP_STEP_ONE"}}, {}, Step::StepTwo},
      {Step::StepTwo, "EKycStepTwo", {{kLastStep, QString()}}, {"1*"}, Step::StepThree},
      {Step::StepThree, "EKycStepThree", {}, {"2*", "3-0", "3-1", "3-2"}, Step::FrontCamera},
      {Step::FrontCamera, "EKycStepThreeFrontCamera", {}, {}, Step::FrontReview},
      {Step::FrontReview, "EKycStepThreeFrontCameraReview", {}, {}, std::nullopt},
      {Step::BackCamera, "EKycStepThreeBackCamera", {}, {}, Step::BackReview},
      {Step::BackReview, "EKycStepThreeBackCameraReview", {}, {}, std::nullopt},
      {Step::LivenessInstruction, "EKycStepThreeLivenessInstruction", {}, {}, Step::Liveness},
      {Step::Liveness, "EKycStepThreeLiveness", {}, {}, Step::PersonalInfo},
      {Step::PersonalInfo, "EKycStepFourPointOne", {}, {"3-3"}, Step::Services},
      {Step::Services, "EKycStepFourPointTwo", {}, {"4-1", "4-2"}, Step::Confirm},
      {Step::Confirm, "EKycStepFourConfirm", {}, {}, Step::FinalOtp},
      {Step::FinalOtp, "EKycOtp", {{"type", "OTP_STEP_FOUR"}}, {}, Step::Success},
      {Step::Success, "EKycSuccess", {}, {}, std::nullopt},
  };
  return rows;
}

const StepRow& row(Step step) {
  for (const StepRow& r : road()) {
    if (r.step == step) return r;
  }
  throw std::logic_error("flow: a step without a row");
}

RouteTarget target(Step step) {
  const StepRow& r = row(step);
  return {QString::fromLatin1(r.route), r.args};
}

std::optional<RouteTarget> next(Step step) {
  const StepRow& r = row(step);
  if (!r.next) return std::nullopt;
  return target(*r.next);
}

std::optional<RouteTarget> continueFrom(Step from, const QString& lastStep) {
  if (lastStep.isEmpty()) return next(from);
  for (const StepRow& r : road()) {
    for (const QString& code : r.resumeCodes) {
      if (matches(code, lastStep)) return target(r.step);
    }
  }
  return std::nullopt;
}

void stoppedAt(const QString& lastStep) {
  Console::write(QStringLiteral("EKYC no screen continues from last step ") + lastStep);
  ToastHelper::showError(ApiHelper::genericError());
}

}  // namespace ekyc::flow
