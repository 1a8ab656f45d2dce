// The module's entry: the start-up sequence (cameras, controllers, root with the loading
// overlay, home route) inside a Qt Quick window of the host or of its own.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <memory>

#include "helpers/app_config.h"
#include "shell/screen_language.h"

#include <QQuickItem>
#include <QQuickWindow>

class QQmlEngine;

namespace ekyc {

class RunContext;

class Module : public QObject {
  Q_OBJECT

 public:
  struct Options {
    std::optional<Platform> platform;  // unset: the platform of the build
    QSize size{390, 844};              // of the window the module makes itself
    QQuickWindow* window = nullptr;    // the host's window; null: the module makes one
    double bottomInset = 0;            // the screen's bottom system inset
    // A page opened over the first screen once the host's configuration is in (development
    // builds: a headless check of one page); empty: none.
    QString startRoute;
  };

  // Why the module left its interface; the values are those of ekyc_finish_reason.
  enum class FinishReason { Success = 0, Closed = 1, Error = 2 };

  explicit Module(Options options, QObject* parent = nullptr);
  ~Module() override;

  // Runs the start-up sequence; false when the root cannot be built (errors on the console).
  bool start();
  // Leaves the interface (the host answered "close" with "true", back from step one); emits
  // finished once. The reason is Success once the host was told of the opened account.
  Q_INVOKABLE void leave();
  void leave(FinishReason reason);
  void markSucceeded() { m_succeeded = true; }

  QQuickWindow* window() const { return m_window; }
  QQuickItem* rootItem() const { return m_root; }
  QQmlEngine* engine() const { return m_engine.get(); }

  // The first route: the step-one screen when it is part of the build, else the home page.
  static QString homeRoute();
  // Step 2 of the start-up: fills AppConfig's camera list; a camera error leaves it empty.
  static void enumerateCameras();
  static void configurePlatformLayers();

 public slots:
  // Asks the host to close the module ("close"); it leaves when the host answers "true".
  void requestClose();

 signals:
  void finished(ekyc::Module::FinishReason reason);

 private:
  Options m_options;
  std::unique_ptr<QQmlEngine> m_engine;
  QPointer<QQuickWindow> m_window;
  std::unique_ptr<QQuickWindow> m_ownWindow;
  QPointer<QQuickItem> m_root;
  std::unique_ptr<RunContext> m_run;  // null when another module owns the live run
  ScreenLanguage m_language;          // the run's translation, removed when the module goes
  bool m_finished = false;
  bool m_succeeded = false;
};

}  // namespace ekyc
