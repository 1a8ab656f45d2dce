/*
 * Holds one process-wide launcher that instance() hands out and setInstance() swaps; the desktop
 * version opens web links through the system, while the recording one stores them in lists.
 */
#include "ekyc_otp/url_launcher.h"

#include <QDesktopServices>

namespace ekyc {

namespace {
std::shared_ptr<UrlLauncher>& current() {
  static std::shared_ptr<UrlLauncher> launcher = std::make_shared<DesktopUrlLauncher>();
  return launcher;
}
}  // namespace

// The reference stays valid only until setInstance() swaps the launcher, unless another owner
// still shares it, so fetch it anew for each use.
UrlLauncher& UrlLauncher::instance() { return *current(); }

void UrlLauncher::setInstance(std::shared_ptr<UrlLauncher> launcher) {
  current() = launcher ? std::move(launcher) : std::make_shared<DesktopUrlLauncher>();
}

bool DesktopUrlLauncher::canLaunch(const QUrl& url) {
  // Only web links: anything else would hand outside input to an arbitrary handler.
  return url.isValid() &&
         (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool DesktopUrlLauncher::launch(const QUrl& url) {
  return canLaunch(url) && QDesktopServices::openUrl(url);
}

bool RecordingUrlLauncher::canLaunch(const QUrl& url) {
  m_asked.append(url);
  return m_canOpen;
}

bool RecordingUrlLauncher::launch(const QUrl& url) {
  if (!m_canOpen) return false;
  m_launched.append(url);
  return true;
}

}  // namespace ekyc
