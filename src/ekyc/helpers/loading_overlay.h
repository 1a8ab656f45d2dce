// The global loading overlay: grey at 40 % with a centred progress indicator over the whole
// interface; the back action does nothing while it is shown.
#pragma once

#include <QObject>

namespace ekyc {

class LoadingOverlay : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

 public:
  LoadingOverlay() = default;
  // The current run's overlay (shell/run_context.h).
  static LoadingOverlay& instance();

  Q_INVOKABLE void show();
  Q_INVOKABLE void hide();
  bool isVisible() const { return m_visible; }

 signals:
  void visibleChanged();

 private:
  void set(bool visible);
  bool m_visible = false;
};

}  // namespace ekyc
