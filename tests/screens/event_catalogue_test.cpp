// Every analytics event of the catalogue is sent at its moment: the robot's whole-flow journeys
// together send exactly the catalogue's 24 names.
#include <QSet>

#include "journey_file.h"
#include "journey_robot.h"
#include "screen_fixture.h"

namespace ekyc::testing {
namespace {

// Plays four journeys in one test, gathers the names each leaves in events() into one set, and
// compares that set with this list in both directions. A listed name needs only one of the
// journeys to send it, while a sent name that is absent here fails the test. Order and repeat
// counts are not compared.
const QStringList kCatalogue = {
    // step one and the OTPs
    "REGISTER_eKYC_ACCOUNT_INPUT", "REGISTER_eKYC_CONFIRM_OTP_RESEND", "REGISTER_eKYC_OTP",
    "REGISTER_eKYC_CONFIRM_OTP",
    // step two
    "REGISTER_ESODEP_NUMBER_INPUT", "REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ",
    "REGISTER_ESODEP_CHOOSE_ACCOUNT",
    // step three: the card
    "reg_ekyc_gttt_start", "REGISTER_eKYC_OCR_CMND_F", "REGISTER_eKYC_OCR_CMND_F_RETRY",
    "REGISTER_eKYC_OCR_CMND_B", "REGISTER_eKYC_OCR_CMND_B_RETRY",
    // step three: the video
    "REGISTER_eKYC_VIDEO_START", "REGISTER_eKYC_VIDEO_RETRY", "reg_ekyc_liveness_start",
    "REGISTER_eKYC_VIDEO",
    // step four
    "REGISTER_eKYC_INFORMATION_CONFIRM", "REGISTER_eKYC_VAS", "REGISTER_eKYC_VAS_INSIDER",
    "REGISTER_eKYC_SUCCESS", "REGISTER_eKYC_INFORMATION_BACK", "REGISTER_eKYC_VAS_BACK",
    // completion
    "REGISTER_eKYC_TNC_SUCCESS", "REGISTER_eKYC_TNC_BACK"};

class EventCatalogue : public Screens {};

TEST_F(EventCatalogue, TheWholeFlowJourneysSendEveryEventOfTheCatalogue) {
  // Two equal names would collapse in the set, giving 23, and end the test before a journey runs.
  ASSERT_EQ(QSet<QString>(kCatalogue.begin(), kCatalogue.end()).size(), 24);
  QSet<QString> sent;
  bool first = true;
  for (const char* name : {"happy", "special", "retry", "resume"}) {
    SCOPED_TRACE(name);
    if (!first) {
      // The framework sets the fixture up before the first journey and tears it down after the
      // last, so only the turns between do it by hand, teardown first, to keep the pairs balanced.
      TearDown();
      SetUp();
    }
    first = false;
    const auto journey = gallery::loadJourney(QString::fromLatin1(name)).journey;
    ASSERT_TRUE(journey.has_value());
    gallery::JourneyOptions options;
    options.succeeded = [this] { return !successTexts().isEmpty(); };
    options.events = [] { return events(); };
    options.clock = &clock();
    const auto result = gallery::runJourney(d().window(), *journey, options);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Taken before the next turn's TearDown, so the pool does not rely on events outliving a
    // reset.
    for (const QString& e : events()) sent.insert(e);
  }
  QStringList missing, unknown;
  for (const QString& e : kCatalogue)
    if (!sent.contains(e)) missing << e;
  for (const QString& e : sent)
    if (!kCatalogue.contains(e)) unknown << e;
  EXPECT_TRUE(missing.isEmpty()) << "never sent: " << missing.join(", ").toStdString();
  EXPECT_TRUE(unknown.isEmpty()) << "not in the catalogue: " << unknown.join(", ").toStdString();
}

}  // namespace
}  // namespace ekyc::testing
