// Opens links outside the module (the online-banking registration page, documents).
// An interface so that a test can record what would have been opened.
#pragma once

#include <QList>
#include <QUrl>
#include <memory>

namespace ekyc {

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual bool canLaunch(const QUrl& url) = 0;
  virtual bool launch(const QUrl& url) = 0;

  // The launcher in use: the desktop one unless replaced.
  static UrlLauncher& instance();
  // nullptr restores the desktop launcher.
  static void setInstance(std::shared_ptr<UrlLauncher> launcher);
};

// Hands the link to the system (QDesktopServices).
class DesktopUrlLauncher : public UrlLauncher {
 public:
  bool canLaunch(const QUrl& url) override;
  bool launch(const QUrl& url) override;
};

// Opens nothing; remembers every link it was asked to open.
class RecordingUrlLauncher : public UrlLauncher {
 public:
  explicit RecordingUrlLauncher(bool canOpen = true) : m_canOpen(canOpen) {}
  bool canLaunch(const QUrl& url) override;
  bool launch(const QUrl& url) override;

  void setCanOpen(bool canOpen) { m_canOpen = canOpen; }
  const QList<QUrl>& launched() const { return m_launched; }
  const QList<QUrl>& asked() const { return m_asked; }

 private:
  bool m_canOpen;
  QList<QUrl> m_launched;
  QList<QUrl> m_asked;
};

}  // namespace ekyc
