/*
 * Runs the sandbox as a child process and turns its first output line into a callback. start()
 * makes the state folder and launches the program, and readLine() gathers output up to a newline.
 * A matching line moves the CA certificate into memory, drops the folder and reports the address;
 * any other line, a failed start or an early exit goes to fail(). All of this hangs on QProcess
 * signals, so the owning thread's event loop must run.
 */
#include "sandbox_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>

SandboxChild::SandboxChild(Listening listening, Failed failed)
    : m_listening(std::move(listening)), m_failed(std::move(failed)) {
  m_process.setProcessChannelMode(QProcess::SeparateChannels);
  m_process.setReadChannel(QProcess::StandardOutput);
  QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                   [this] { readLine(); });
  QObject::connect(&m_process, &QProcess::finished, &m_process, [this](int code) {
    fail(QStringLiteral("ekyc-sandbox ended (%1) before listening").arg(code));
  });
  QObject::connect(&m_process, &QProcess::errorOccurred, &m_process,
                   [this](QProcess::ProcessError) {
                     // A failed start emits no finished signal, so it is reported here; errors
                     // while the process still runs are passed over.
                     if (m_process.state() == QProcess::NotRunning)
                       fail(QStringLiteral("ekyc-sandbox: ") + m_process.errorString());
                   });
  // Runs in the child before the program: it gets SIGTERM when the demo ends, however it ends
  // (and ends at once when the demo is already gone).
  const pid_t demo = getpid();
  m_process.setChildProcessModifier([demo] {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after prctl, so a changed parent pid reveals
    // one that died before it.
    if (getppid() != demo) _exit(1);
  });
}

SandboxChild::~SandboxChild() {
  // The process ends before its folder is removed. These waits can still emit finished and so call
  // m_failed if nothing listened yet, so whatever that callback uses must still exist.
  if (m_process.state() != QProcess::NotRunning) {
    m_process.terminate();  // ends the one process this program started
    if (!m_process.waitForFinished(3000)) m_process.kill();
    m_process.waitForFinished(1000);
  }
  m_state.reset();
  if (m_certificateFd >= 0) close(m_certificateFd);
}

void SandboxChild::start(const QString& program) {
  m_state = std::make_unique<QTemporaryDir>();
  m_process.start(program, {QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--state-dir"), m_state->path()});
}

void SandboxChild::readLine() {
  const QByteArray chunk = m_process.readAllStandardOutput();
  // Later output is still read, then dropped, so it does not pile up in QProcess.
  if (m_listened) return;
  m_buffer += chunk;
  const qsizetype nl = m_buffer.indexOf('\n');
  // A chunk may end in mid-line; the part so far waits in m_buffer for the next one.
  if (nl < 0) return;
  const QString line = QString::fromUtf8(m_buffer.left(nl)).trimmed();
  m_buffer.clear();
  static const QRegularExpression listening(
      QStringLiteral("^listening on (https://127\\.0\\.0\\.1:\\d+/)$"));
  const QRegularExpressionMatch m = listening.match(line);
  if (!m.hasMatch()) {
    fail(QStringLiteral("unexpected sandbox line: ") + line);
    return;
  }
  m_listened = true;
  // The copy must come before m_state.reset(), which deletes the folder with ca.pem in it.
  QString caFile = keepCertificate(m_state->filePath(QStringLiteral("ca.pem")));
  if (caFile.isEmpty())
    caFile = m_state->filePath(QStringLiteral("ca.pem"));  // the folder then goes at the end
  else
    m_state.reset();
  m_listening(m.captured(1), caFile);
}

void SandboxChild::fail(const QString& why) {
  if (m_listened || m_failedOnce) return;
  m_failedOnce = true;
  m_failed(why);
}

QString SandboxChild::keepCertificate(const QString& pemPath) {
  QFile pem(pemPath);
  if (!pem.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = pem.readAll();
  const int fd = memfd_create("ekyc-demo-ca", MFD_CLOEXEC);
  if (fd < 0) return {};
  if (write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
    close(fd);
    return {};
  }
  m_certificateFd = fd;
  // With pid 4321 and descriptor 7 this gives /proc/4321/fd/7, which opens only until the
  // destructor closes the descriptor.
  return QStringLiteral("/proc/%1/fd/%2").arg(getpid()).arg(fd);
}
