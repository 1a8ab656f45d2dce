// Everything one run of the module owns: the applicant's session, the configuration, the token,
// the navigation stack, the overlay, the network manager and the seven step controllers (made
// in their order, each handed the session). The shell's `Module` owns the run context and drops
// it at stop: one destructor ends the run, and the next run starts from nothing.
//
// The helpers' `instance()` accessors (Navigator, AppConfig, AppData, LoadingOverlay,
// ConfigLoader) and the QML singletons hand out the current run's objects. A program without a
// Module (a controller test) gets a run context on first use; `endUnowned()` drops it.
#pragma once

#include <QList>
#include <QObject>
#include <memory>

class QNetworkAccessManager;

namespace ekyc {

class AppConfig;
class AppData;
class ConfigLoader;
class LoadingOverlay;
class Navigator;
class Session;
class ToastState;
class EKycStepOneNotifier;
class EKycOTPNotifier;
class FeeDetailModalNotifier;
class EKycStepTwoNotifier;
class EKycStepFourNotifier;
class EKycStepThreeNotifier;
class EKycStepThreeLivenessNotifier;

class RunContext {
 public:
  // The live run; made on first use when nobody owns one.
  static RunContext& current();
  // Takes the live run (made when there is none) for its owner: it ends when the pointer goes.
  static std::unique_ptr<RunContext> adopt();
  // Ends a run that nobody owns (tests between cases); a run owned by a Module stays.
  static void endUnowned();

  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  Session& session() const { return *m_session; }
  AppConfig& config() const { return *m_config; }
  AppData& appData() const { return *m_appData; }
  Navigator& navigator() const { return *m_navigator; }
  LoadingOverlay& loading() const { return *m_loading; }
  ConfigLoader& configLoader() const { return *m_configLoader; }
  ToastState& toasts() const { return *m_toasts; }
  QNetworkAccessManager& network() const { return *m_network; }

  EKycStepOneNotifier* stepOne() const { return m_stepOne; }
  EKycOTPNotifier* otp() const { return m_otp; }
  FeeDetailModalNotifier* feeDetailModal() const { return m_feeDetailModal; }
  EKycStepTwoNotifier* stepTwo() const { return m_stepTwo; }
  EKycStepFourNotifier* stepFour() const { return m_stepFour; }
  EKycStepThreeNotifier* stepThree() const { return m_stepThree; }
  EKycStepThreeLivenessNotifier* stepThreeLiveness() const { return m_stepThreeLiveness; }
  // The seven, in creation order.
  QList<QObject*> controllers() const;

 private:
  RunContext();

  std::unique_ptr<Session> m_session;
  std::unique_ptr<AppData> m_appData;
  std::unique_ptr<AppConfig> m_config;
  std::unique_ptr<QNetworkAccessManager> m_network;
  std::unique_ptr<Navigator> m_navigator;
  std::unique_ptr<ToastState> m_toasts;
  std::unique_ptr<LoadingOverlay> m_loading;
  std::unique_ptr<ConfigLoader> m_configLoader;
  EKycStepOneNotifier* m_stepOne = nullptr;
  EKycOTPNotifier* m_otp = nullptr;
  FeeDetailModalNotifier* m_feeDetailModal = nullptr;
  EKycStepTwoNotifier* m_stepTwo = nullptr;
  EKycStepFourNotifier* m_stepFour = nullptr;
  EKycStepThreeNotifier* m_stepThree = nullptr;
  EKycStepThreeLivenessNotifier* m_stepThreeLiveness = nullptr;
};

}  // namespace ekyc
