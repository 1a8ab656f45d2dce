// Each controller notifies by concern: an edit emits the signal of what it changed and no other,
// so a keystroke re-evaluates only the bindings that read that concern.
#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "session.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"

namespace ekyc {
namespace {

// Spies on every signal the controller's class declares itself.
class SignalRecorder {
 public:
  // Starting at methodOffset leaves out inherited signals such as QObject's destroyed, and the
  // type check leaves out slots and invokable methods. Signals emitted before the recorder exists,
  // for instance in a constructor, are not counted.
  explicit SignalRecorder(QObject* object) {
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod method = meta->method(i);
      if (method.methodType() != QMetaMethod::Signal) continue;
      // The leading "2" is what the SIGNAL macro puts before a signature; QSignalSpy expects it in
      // a signal given as text.
      const QByteArray signal = "2" + method.methodSignature();
      m_spies.push_back(
          {method.name().toStdString(), std::make_unique<QSignalSpy>(object, signal.constData())});
    }
  }
  // One entry for each emission, so repeats count but the order between different signals is lost.
  // Arguments are not looked at.
  std::multiset<std::string> emitted() const {
    std::multiset<std::string> names;
    for (const auto& [name, spy] : m_spies) {
      for (qsizetype n = 0; n < spy->count(); ++n) names.insert(name);
    }
    return names;
  }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<QSignalSpy>>> m_spies;
};

// A controller of its own, on a session of its own where it takes one.
template <class C>
std::function<std::unique_ptr<QObject>()> make() {
  // Returns a factory, not an object, so the table of cases can be built first and each case gets
  // a fresh controller when it runs.
  return [] {
    if constexpr (std::is_constructible_v<C, Session&>) {
      auto* session = new Session;
      auto controller = std::make_unique<C>(*session);
      // The controller needs the session in its constructor, so ownership can only be handed over
      // afterwards. As a child the session is deleted in QObject's destructor, after the
      // controller's own destructor has finished, so the reference stays valid until then.
      session->setParent(controller.get());
      return controller;
    } else {
      return std::make_unique<C>();
    }
  };
}

// times(3, "x") is three entries of "x"; 0 gives an empty set, meaning no signal expected.
std::multiset<std::string> times(int n, const std::string& signal) {
  std::multiset<std::string> out;
  for (int i = 0; i < n; ++i) out.insert(signal);
  return out;
}

// Lets edits on different controller types share one table. C has to be named by the caller, since
// it cannot be deduced from a lambda. The cast is unchecked: a row must use the same class here as
// in its make.
template <class C>
std::function<void(QObject*)> on(std::function<void(C&)> action) {
  return [action](QObject* o) { action(*static_cast<C*>(o)); };
}

TEST(ConcernSignals, AnEditEmitsOnlyItsOwnConcern) {
  // The expected set is the complete list of emissions, so a row fails on a missing signal, an
  // extra one or a repeat.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<QObject>()> controller;
    std::function<void(QObject*)> edit;
    std::multiset<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"typing a phone number key by key",
       make<EKycStepOneNotifier>(),
       on<EKycStepOneNotifier>([](auto& n) {
         const QString phone = QStringLiteral("0912345678");
         // left(k) grows from "0" to the full number, ten different texts and so ten signals.
         for (int k = 1; k <= phone.size(); ++k) n.setPhoneNumber(phone.left(k));
       }),
       times(10, "phoneNumberChanged")},  // every digit shows
      {"typing an ID number",
       make<EKycStepOneNotifier>(),
       on<EKycStepOneNotifier>([](auto& n) {
         const QString id = QStringLiteral("012345678901");
         // Lengths 1 to 12 pass through many that are not valid IDs, and still each key gives one
         // signal: typing raises no error message of its own.
         for (int k = 1; k <= id.size(); ++k) n.setIdNumber(id.left(k));
       }),
       times(12, "idNumberChanged")},
      {"leaving a wrong phone number",
       make<EKycStepOneNotifier>(),
       on<EKycStepOneNotifier>([](auto& n) {
         n.setPhoneNumber(QStringLiteral("123"));
         n.validatePhoneNumber();
       }),
       {"phoneNumberChanged", "phoneNumberChanged"}},  // the number, then its message
      {"three OTP digits and one removed",
       make<EKycOTPNotifier>(),
       on<EKycOTPNotifier>([](auto& n) {
         for (const char* d : {"1", "2", "3"}) n.setOtp(QString::fromLatin1(d));
         n.subStractOtp();
       }),
       {"otpChanged", "otpChanged", "otpChanged", "otpChanged"}},
      {"a resend counted",
       make<EKycOTPNotifier>(),
       on<EKycOTPNotifier>([](auto& n) { n.increaseResendOtpCount(); }),
       {"countsChanged"}},
      {"typing ending digits",
       make<EKycStepTwoNotifier>(),
       on<EKycStepTwoNotifier>([](auto& n) {
         // All three texts are shorter than seven characters, so the selected length range stays
         // at 0 throughout.
         for (const char* t : {"8", "88", "888"}) n.onTailNumberChanged(QString::fromLatin1(t));
       }),
       {"searchChanged", "searchChanged", "searchChanged"}},
      {"the ending digits set whole",
       make<EKycStepTwoNotifier>(),
       on<EKycStepTwoNotifier>([](auto& n) { n.setTailNumber(QStringLiteral("868")); }),
       {"searchChanged"}},
      {"step two cleared as the next step opens",
       make<EKycStepTwoNotifier>(),
       on<EKycStepTwoNotifier>([](auto& n) {
         n.setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
         n.onTailNumberChanged(QStringLiteral("868"));
         // Each of the three calls accounts for one searchChanged. The other four signals come
         // from clearing, which announces lists, loading and selection even though this controller
         // has loaded nothing.
         n.clearData();  // the page stays below: coming back, it must show the fresh search
       }),
       {"searchChanged", "searchChanged", "searchChanged", "listsChanged", "loadingChanged",
        "releaseLoadingChanged", "selectingChanged"}},
      {"choosing a length tab",
       make<EKycStepTwoNotifier>(),
       on<EKycStepTwoNotifier>([](auto& n) { n.setSelectedEKycStepTwoSelectButtonIndex(1); }),
       {"listsChanged"}},
      {"back to the phone number choice",
       make<EKycStepTwoNotifier>(),
       on<EKycStepTwoNotifier>([](auto& n) { n.clearSearchWhenSelectPhoneNumber(); }),
       {"searchChanged", "listsChanged"}},
      {"the front side's error",
       make<EKycStepThreeNotifier>(),
       on<EKycStepThreeNotifier>([](auto& n) {
         // The message and the flag are two setters of one concern, and each emits for itself;
         // they are not merged into one signal.
         n.setCaptureFrontCameraErrorMessage(QStringLiteral("Ảnh mờ"));
         n.setIsCaptureFrontCameraError(true);
       }),
       {"frontChanged", "frontChanged"}},
      {"the back side's capture flag lowered",
       make<EKycStepThreeNotifier>(),
       on<EKycStepThreeNotifier>([](auto& n) { n.clearIsCapturedBackImage(); }),
       {"backChanged"}},
      {"a new camera frame",
       make<EKycStepThreeNotifier>(),
       on<EKycStepThreeNotifier>([](auto& n) { n.notifyLatestCameraImage(); }),
       {"latestCameraImageChanged"}},
      {"the liveness guidance",
       make<EKycStepThreeLivenessNotifier>(),
       on<EKycStepThreeLivenessNotifier>(
           [](auto& n) { n.setLivenessMessage(QStringLiteral("Quay trái")); }),
       {"livenessMessageChanged"}},
      {"typing a staff code",
       make<EKycStepFourNotifier>(),
       on<EKycStepFourNotifier>([](auto& n) { n.setDaoNumber(QStringLiteral("123")); }),
       {"daoChanged"}},
      {"answering the card question",
       make<EKycStepFourNotifier>(),
       on<EKycStepFourNotifier>([](auto& n) {
         n.setOpenPrimeCard(0);
         // Values and their error messages are separate concerns. Clearing is announced even
         // though no error was set before.
         n.clearErrCardRegister();
       }),
       {"servicesChanged", "servicesErrorsChanged"}},
      {"choosing a gender and a purpose",
       make<EKycStepFourNotifier>(),
       on<EKycStepFourNotifier>([](auto& n) {
         // The same split for the personal data: the error signal comes from clearing the gender
         // error, the value signal from the chosen purpose.
         n.clearErrorGender();
         n.setSelectedUsesIndex(2);
       }),
       {"personalErrorsChanged", "personalChanged"}},
      {"the fee sheet opened",
       make<FeeDetailModalNotifier>(),
       on<FeeDetailModalNotifier>([](auto& n) { n.initLstFeeDetailModel(); }),
       {"lstFeeDetailModelChanged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<QObject> controller = c.controller();
    // Attached after construction, so only the edit is measured, and declared after the
    // controller, so the spies go before the object they watch.
    SignalRecorder recorder(controller.get());
    c.edit(controller.get());
    EXPECT_EQ(recorder.emitted(), c.expected);
  }
}

TEST(ConcernSignals, NoControllerSharesOneSignalForAllItsState) {
  const std::vector<std::function<std::unique_ptr<QObject>()>> controllers = {
      make<EKycStepOneNotifier>(),   make<EKycOTPNotifier>(),
      make<EKycStepTwoNotifier>(),   make<EKycStepThreeNotifier>(),
      make<EKycStepFourNotifier>(),  make<EKycStepThreeLivenessNotifier>(),
      make<FeeDetailModalNotifier>()};
  for (const auto& create : controllers) {
    const std::unique_ptr<QObject> controller = create();
    const QMetaObject* meta = controller->metaObject();
    SCOPED_TRACE(meta->className());
    // The lookup takes the full signature and also covers base classes; -1 means there is no such
    // signal.
    EXPECT_EQ(meta->indexOfSignal("changed()"), -1);
    std::set<QByteArray> notifies;
    // Starts at the class's own properties, which leaves out QObject's objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
      const QMetaProperty property = meta->property(i);
      // A property declared without a notify signal, a constant one included, fails here. The
      // assertion ends the whole test, so controllers later in the list are then not checked.
      ASSERT_TRUE(property.hasNotifySignal()) << property.name();
      notifies.insert(property.notifySignal().name());
    }
    // More than one concern wherever there is more than one property.
    if (meta->propertyCount() - meta->propertyOffset() > 1) {
      // The set keeps distinct signal names: two properties sharing one signal leave a size of 1
      // and fail. A controller with a single property has nothing to separate and is exempt.
      EXPECT_GT(notifies.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace ekyc
