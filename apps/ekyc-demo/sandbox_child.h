// The sandbox the demo starts for itself on a free loopback port. It dies with the demo (a
// parent-death signal, so a crash or a kill leaves no service listening), and its state
// directory, the CA key among it, lasts only until it listens: the sandbox then holds its keys
// in memory, and the CA certificate the module trusts moves to a memory file of the demo.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class SandboxChild {
 public:
  // `listening(baseUrl, caFile)` once the sandbox listens; `failed(why)` when it cannot start
  // or ends before.
  using Listening = std::function<void(const QString& baseUrl, const QString& caFile)>;
  using Failed = std::function<void(const QString& why)>;
  SandboxChild(Listening listening, Failed failed);
  // Ends the sandbox and removes what is left of its files.
  ~SandboxChild();
  SandboxChild(const SandboxChild&) = delete;
  SandboxChild& operator=(const SandboxChild&) = delete;

  void start(const QString& program);

 private:
  void readLine();
  // Says why once, unless the sandbox listens.
  void fail(const QString& why);
  // The CA certificate in a memory file; its /proc path, or "" when there is none.
  QString keepCertificate(const QString& pemPath);

  Listening m_listening;
  Failed m_failed;
  QProcess m_process;
  std::unique_ptr<QTemporaryDir> m_state;
  QByteArray m_buffer;
  bool m_listened = false;
  bool m_failedOnce = false;
  int m_certificateFd = -1;
};
