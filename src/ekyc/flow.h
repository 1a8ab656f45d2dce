// The road of an application as one table: the pages in the applicant's order, and the lead's
// last-step codes ("lastStep" of the service) that resume at each. The pushes from one step to
// the next, both resume paths (after the first OTP, after step two's number) and the route
// tests read it; a new step is one row here.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace ekyc {

// A screen to open, with its arguments.
struct RouteTarget {
  QString name;
  QVariantMap args;
  bool operator==(const RouteTarget&) const = default;
};

namespace flow {

enum class Step {
  StepOne,
  Otp,
  StepTwo,
  StepThree,
  FrontCamera,
  FrontReview,
  BackCamera,
  BackReview,
  LivenessInstruction,
  Liveness,
  PersonalInfo,
  Services,
  Confirm,
  FinalOtp,
  Success,
};

struct StepRow {
  Step step;
  const char* route;
  QVariantMap args;  // what the next step opens it with ("lastStep" of a new lead ...)
  // Codes that resume here: a code ending in "*" matches every code it begins with.
  QStringList resumeCodes;
  // Where the applicant goes after this page; a step without one ends the road or is left by
  // its own rules (a review goes back, the success page hands over to the host).
  std::optional<Step> next;
};

// Every page of the road, in the applicant's order.
const std::vector<StepRow>& road();
const StepRow& row(Step step);
// The page `step` as its previous step opens it.
RouteTarget target(Step step);
// The page after `step` on a new application; nullopt at the end of the road.
std::optional<RouteTarget> next(Step step);
// Where a lead whose last step is `lastStep` continues: a new lead ("") goes on after `from`;
// any other code resumes at the page whose codes match it, nullopt when none does ("3-4", "5-0":
// no page takes the applicant there).
std::optional<RouteTarget> continueFrom(Step from, const QString& lastStep);
// Says on screen (and on the console) that no page continues an application whose last step is
// `lastStep`: the applicant must know the flow stopped there.
void stoppedAt(const QString& lastStep);

}  // namespace flow
}  // namespace ekyc
