// The seven step controllers, created once per run in a fixed order and shared by every screen.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

namespace ekyc {

class EKycStepOneNotifier;
class EKycOTPNotifier;
class FeeDetailModalNotifier;
class EKycStepTwoNotifier;
class EKycStepFourNotifier;
class EKycStepThreeNotifier;
class EKycStepThreeLivenessNotifier;

class ControllerRegistry {
 public:
  // Creates the seven on first use.
  static ControllerRegistry& instance();
  // Deletes the seven (the module stops, after its engine is gone): the next instance() makes
  // fresh ones, so a restarted module keeps nothing of the previous applicant.
  static void reset();
  EKycStepOneNotifier* stepOne() const { return m_stepOne; }
  EKycOTPNotifier* otp() const { return m_otp; }
  FeeDetailModalNotifier* feeDetailModal() const { return m_feeDetailModal; }
  EKycStepTwoNotifier* stepTwo() const { return m_stepTwo; }
  EKycStepFourNotifier* stepFour() const { return m_stepFour; }
  EKycStepThreeNotifier* stepThree() const { return m_stepThree; }
  EKycStepThreeLivenessNotifier* stepThreeLiveness() const { return m_stepThreeLiveness; }

  // In creation order.
  QList<QObject*> controllers() const;

 private:
  ControllerRegistry();
  ~ControllerRegistry();

  EKycStepOneNotifier* m_stepOne;
  EKycOTPNotifier* m_otp;
  FeeDetailModalNotifier* m_feeDetailModal;
  EKycStepTwoNotifier* m_stepTwo;
  EKycStepFourNotifier* m_stepFour;
  EKycStepThreeNotifier* m_stepThree;
  EKycStepThreeLivenessNotifier* m_stepThreeLiveness;
};

}  // namespace ekyc
