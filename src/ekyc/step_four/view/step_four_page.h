// What the two step-four pages' C++ parts share: the load of the page's lead behind the loading
// overlay, and whether the page counts as loaded.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <qcoro/qcorotask.h>

#include "flow.h"

namespace ekyc {

class EKycStepFourNotifier;

class StepFourPage : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  // The controller's lead of this page is loaded, by a load this page started: a lead of an
  // earlier visit is not submitted, nor are pickers created on its codes, while a new one loads.
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged FINAL)

 public:
  ~StepFourPage() override;
  bool loaded() const;

 signals:
  void loadedChanged();

 protected:
  using LoadedFlag = bool (EKycStepFourNotifier::*)() const;
  StepFourPage(LoadedFlag isLoaded, QObject* parent);
  static EKycStepFourNotifier* four();
  void loadBehindOverlay(QCoro::Task<> load);
  // The page's back arrow: tells the host (`event`) and replaces the page by the page of `step`.
  static void backTo(const char* event, flow::Step step);
  // "Tiếp tục": only once the page's lead is loaded, and not while a submit is on its way. A
  // load that ended without the lead (a time-out, a refused request) starts again instead, so
  // the tap is the applicant's retry.
  bool maySubmit();
  // Starts (again) the page's load; `open()` of each page.
  virtual void reload() = 0;

 private:
  LoadedFlag m_isLoaded;
  bool m_loadDone = false;
  bool m_loadPending = false;
};

}  // namespace ekyc
