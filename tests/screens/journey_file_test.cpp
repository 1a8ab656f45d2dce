// Journey files as a QA team writes them: the built-in ones, what "extends" and the applicant
// options change, and every fault refused with its place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "flow.h"
#include "journey_file.h"

namespace ekyc::gallery {
namespace {

// Loads journeys through loadJourney() and checks the parsed result, or the error text, without
// opening a window. A journey maps a route to its visits and a visit to its actions, so value(0)
// below is the first visit to a page. The tests begin with the built-in journeys, go on to what an
// extending journey and the applicant options override, and end with files written into a
// temporary folder, sound ones first and then malformed ones.
const QString kStepOne = QStringLiteral("step_one/EKycStepOne");

// The texts typed into step one's two fields.
QStringList stepOneTexts(const Journey& journey) {
  // A missing route or visit gives an empty list through value(), so the result is empty and the
  // caller's comparison fails instead of reading out of range. Only Fill actions count; taps on
  // the page are skipped.
  QStringList texts;
  for (const JourneyAction& a : journey.screens.value(kStepOne).value(0))
    if (a.kind == JourneyAction::Kind::Fill) texts << a.text;
  return texts;
}

TEST(JourneyFiles, TheBuiltInJourneysAreFiles) {
  EXPECT_EQ(builtInJourneyNames(), (QStringList{"happy", "resume", "retry", "special"}));
  for (const QString& name : builtInJourneyNames()) {
    SCOPED_TRACE(name.toStdString());
    const JourneyLoad load = loadJourney(name);
    ASSERT_TRUE(load.journey) << load.error.toStdString();
    EXPECT_EQ(load.journey->name, name);
    // From step one to the success page, whatever the journey leaves to the one it extends.
    EXPECT_TRUE(load.journey->screens.contains(kStepOne));
    EXPECT_TRUE(load.journey->screens.contains(QStringLiteral("EKycSuccess")));
  }
  const Journey happy = *loadJourney(QStringLiteral("happy")).journey;
  EXPECT_EQ(stepOneTexts(happy), (QStringList{"0900000001", "001099000001"}));
  EXPECT_EQ(happy.screens.value(QStringLiteral("EKycOtp")).size(), 2);  // first and final code
  // value() returns a copy, and the const reference keeps that copy alive until the test ends.
  const auto& liveness = happy.screens.value(QStringLiteral("EKycStepThreeLiveness")).value(0);
  // Fatal on a mismatch, because indexes 3 and 6 are read below.
  ASSERT_EQ(liveness.size(), 7);
  // The kinds share the same text fields: a tick keeps its item in target, the second name in text
  // and the compared number in value, as the string "1".
  EXPECT_EQ(liveness[3].kind, JourneyAction::Kind::Tick);
  EXPECT_EQ(liveness[3].target, "livenessPage");
  EXPECT_EQ(liveness[3].text, "buttonState");
  EXPECT_EQ(liveness[3].value, "1");
  EXPECT_EQ(liveness[6].kind, JourneyAction::Kind::Wait);
  // The seconds of a wait are stored as text too, not as a number.
  EXPECT_EQ(liveness[6].text, "8");
}

// The road's table says which pages the flow has: the built-in journeys drive every one of them
// and name no page that the flow does not open (a renamed or new step fails here first).
TEST(JourneyFiles, TheBuiltInJourneysFollowTheRoad) {
  QStringList road;
  for (const flow::StepRow& row : flow::road()) road << QString::fromLatin1(row.route);
  // Opened beside the road: the contract page of the confirmation, and the dialogs.
  const QStringList beside = {QStringLiteral("EKycContract")};
  const Journey happy = *loadJourney(QStringLiteral("happy")).journey;
  // Only happy has to cover the whole road. The other journeys are checked in the opposite
  // direction alone, for pages that are neither on the road nor beside it.
  for (const QString& route : road) EXPECT_TRUE(happy.screens.contains(route)) << route.toStdString();
  for (const QString& name : builtInJourneyNames()) {
    const Journey journey = *loadJourney(name).journey;
    for (const QString& route : journey.screens.keys()) {
      SCOPED_TRACE((name + QLatin1Char(' ') + route).toStdString());
      EXPECT_TRUE(road.contains(route) || beside.contains(route) ||
                  route.startsWith(QLatin1String("alert_dialog_")));
    }
  }
}

TEST(JourneyFiles, AnExtendingJourneyReplacesWholeRowsAndKeepsTheRest) {
  const Journey happy = *loadJourney(QStringLiteral("happy")).journey;
  const Journey special = *loadJourney(QStringLiteral("special")).journey;
  // Its own phone, the extended journey's ID number.
  EXPECT_EQ(stepOneTexts(special), (QStringList{"0900000021", "001099000001"}));
  EXPECT_EQ(special.screens.value(QStringLiteral("EKycStepTwo")).value(0).last().kind,
            JourneyAction::Kind::TapFirst);
  // Liveness serves as the row left to happy; the number of actions is compared, not their
  // content.
  EXPECT_EQ(special.screens.value(QStringLiteral("EKycStepThreeLiveness")).value(0).size(),
            happy.screens.value(QStringLiteral("EKycStepThreeLiveness")).value(0).size());
  EXPECT_EQ(special.screens.value(QStringLiteral("EKycStepFourConfirm")).size(), 1);
}

TEST(JourneyFiles, TheApplicantOptionsReplaceTheFilesOwn) {
  const Journey both =
      *loadJourney(QStringLiteral("resume"), {"0911000300", "001099000002"}).journey;
  EXPECT_EQ(stepOneTexts(both), (QStringList{"0911000300", "001099000002"}));
  // With the second member left at its default, only the phone is replaced and the journey's own
  // ID number, 001099000001, stands.
  const Journey phone = *loadJourney(QStringLiteral("resume"), {"0911000902", {}}).journey;
  EXPECT_EQ(stepOneTexts(phone), (QStringList{"0911000902", "001099000001"}));
}

TEST(JourneyFiles, AFileOnDiskExtendsByARelativePathAndIsNamedByItsFile) {
  QTemporaryDir dir;
  // Leaving the lambda destroys f, which flushes and closes the file before loadJourney() reads
  // it. The ASSERT returns from the lambda only, so the test itself goes on after a failed open.
  const auto write = [&dir](const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  // QFile creates no folders, so qa has to exist before pickers.json is written into it.
  QDir(dir.path()).mkdir(QStringLiteral("qa"));
  write(QStringLiteral("base.json"),
        R"({"extends": "happy", "applicant": {"id": "001099000003"}})");
  // The chain is pickers, then base.json one folder up, then the built-in happy. "../base.json" is
  // found from the folder of the file that names it, not from the working directory.
  write(QStringLiteral("qa/pickers.json"), R"({"extends": "../base.json", "screens": {
      "EKycStepFourPointOne": [{"pick": "currentWard", "code": "76502", "search": "Phường 25"},
                               {"choose": "usesDropDown", "entry": "Tiết kiệm"}]}})");
  const JourneyLoad load = loadJourney(dir.filePath(QStringLiteral("qa/pickers.json")));
  ASSERT_TRUE(load.journey) << load.error.toStdString();
  // Neither file has a "name" key; the name is the file's own, without folder and suffix.
  EXPECT_EQ(load.journey->name, "pickers");
  // Each value comes from the nearest file that gives it: the phone from happy, since neither file
  // sets one, and the ID number from base.json.
  EXPECT_EQ(stepOneTexts(*load.journey), (QStringList{"0900000001", "001099000003"}));
  const auto& four = load.journey->screens.value(QStringLiteral("EKycStepFourPointOne")).value(0);
  // Exactly the two actions of pickers.json: its row takes the place of an inherited one and is
  // not appended to it.
  ASSERT_EQ(four.size(), 2);
  EXPECT_EQ(four[0].kind, JourneyAction::Kind::Pick);
  EXPECT_EQ(four[0].target, "currentWard");
  // For a pick, "code" lands in text and "search" in value; for a choose, "entry" lands in text.
  EXPECT_EQ(four[0].text, "76502");
  EXPECT_EQ(four[0].value, "Phường 25");
  EXPECT_EQ(four[1].kind, JourneyAction::Kind::Choose);
  EXPECT_EQ(four[1].text, "Tiết kiệm");
}

// Each fault names where it is and what is wrong, so a file is mended without the code.
TEST(JourneyFiles, EveryFaultIsRefusedWithItsPlace) {
  // Each error is a fragment of the message, not the whole of it, so the wording around it may
  // change. Where a place matters the fragment includes it, counted from 1: the faulty second
  // action of the second visit reads "visit 2 action 2".
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"screens": )", "qa.json: not JSON"},
      {R"([])", "qa.json: a journey is a JSON object"},
      {R"({"screen": {}})", "qa.json: unknown key \"screen\""},
      {R"({"name": "x"})", "qa.json: no \"screens\""},
      {R"({"screens": {"EKycOtp": {}}})", "screen EKycOtp: a screen takes a list of actions"},
      {R"({"screens": {"EKycOtp": []}})", "screen EKycOtp: a screen takes a list of actions"},
      {R"({"screens": {"EKycOtp": [{"tap": "a"}, [{"tap": "b"}]]}})",
       "screen EKycOtp: either every entry is an action"},
      {R"({"screens": {"EKycOtp": [[{"tap": "a"}], []]}})",
       "screen EKycOtp visit 2: a visit takes at least one action"},
      {R"({"screens": {"EKycOtp": [[{"tap": "a"}], [{"tap": "b"}, {"press": "c"}]]}})",
       "screen EKycOtp visit 2 action 2: no verb; one of: tap, tapFirst"},
      {R"({"screens": {"EKycOtp": ["tap"]}})", "action 1: an action is an object"},
      {R"({"screens": {"EKycOtp": [{"tap": "a", "fill": "b"}]}})",
       "action 1: one verb per action, not both tap and fill"},
      {R"({"screens": {"EKycOtp": [{"tap": ""}]}})", "action 1: tap takes a name"},
      {R"({"screens": {"EKycOtp": [{"fill": "phoneField"}]}})", "action 1: fill needs \"text\""},
      {R"({"screens": {"EKycOtp": [{"tap": "a", "text": "b"}]}})",
       "action 1: tap takes no \"text\" (it takes: note)"},
      {R"({"screens": {"EKycOtp": [{"fill": "a", "text": ["b"]}]}})",
       "action 1: \"text\" takes a text"},
      {R"({"screens": {"EKycOtp": [{"wait": -1}]}})", "wait takes a whole number of seconds"},
      {R"({"screens": {"EKycOtp": [{"wait": 1.5}]}})", "wait takes a whole number of seconds"},
      {R"({"screens": {"EKycOtp": [{"camera": false}]}})", "camera takes true"},
      {R"({"screens": {"EKycOtp": [{"pick": "currentCity"}]}})", "pick needs \"code\""},
      {R"({"applicant": {"name": "An"}, "screens": {"EKycOtp": [{"tap": "a"}]}})",
       "\"applicant\" has phone and id, not \"name\""},
      {R"({"screens": {"EKycOtp": [{"fill": "a", "text": "${phone}"}]}})",
       "${phone} is used, and the applicant has none (\"applicant\" or --phone)"},
      {R"({"applicant": {"phone": "0900000001"}, "screens": {"EKycOtp": [{"fill": "a", "text": "${pin}"}]}})",
       "screen EKycOtp: only ${phone} and ${id} stand for something, not in \"${pin}\""},
      {R"({"extends": "sad"})", "sad: no such journey (built in: happy, resume, retry, special"},
      {R"({"extends": "qa.json"})", "\"extends\" goes 8 deep: a loop?"},
      {R"({"extends": "missing.json"})", "missing.json: cannot read"},
  };
  QTemporaryDir dir;
  // Every case is written to this one path, so the expected messages can say qa.json, and the case
  // that extends "qa.json" extends itself and runs into the depth limit of 8.
  const QString path = dir.filePath(QStringLiteral("qa.json"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.json);
    // f is still in scope when the file is read back by its path, so the buffered text has to be
    // flushed by closing it here.
    f.close();
    const JourneyLoad load = loadJourney(path);
    EXPECT_FALSE(load.journey);
    // The table is UTF-8 in the source, hence fromUtf8. On a mismatch the full message is printed
    // beside the JSON from the trace.
    EXPECT_TRUE(load.error.contains(QString::fromUtf8(c.error))) << load.error.toStdString();
  }
}

}  // namespace
}  // namespace ekyc::gallery
