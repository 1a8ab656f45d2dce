#include "helpers/console.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace ekyc {
namespace {

QMutex& sinkMutex() {
  static QMutex mutex;
  return mutex;
}

Console::Sink& currentSink() {
  static Console::Sink sink;
  return sink;
}

QStringList& secrets() {
  static QStringList list;
  return list;
}

void writeStdout(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

void Console::write(const QString& text) {
  Sink sink;
  QString safe = text;
  {
    QMutexLocker lock(&sinkMutex());
    sink = currentSink();
    for (const QString& secret : secrets()) safe.replace(secret, QStringLiteral("******"));
  }
  if (sink)
    sink(safe);
  else
    writeStdout(safe);
}

void Console::addSecret(const QString& secret) {
  if (secret.size() < 4) return;
  QMutexLocker lock(&sinkMutex());
  if (!secrets().contains(secret)) secrets().append(secret);
}

void Console::clearSecretsForTests() {
  QMutexLocker lock(&sinkMutex());
  secrets().clear();
}

Console::Sink Console::setSink(Sink sink) {
  QMutexLocker lock(&sinkMutex());
  Sink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

struct Console::Capture::State {
  mutable QMutex mutex;
  QStringList texts;
  bool echo = false;
};

Console::Capture::Capture(bool echo) : m_state(new State) {
  m_state->echo = echo;
  State* state = m_state;
  m_previous = setSink([state](const QString& text) {
    {
      QMutexLocker lock(&state->mutex);
      state->texts.append(text);
    }
    if (state->echo) writeStdout(text);
  });
}

Console::Capture::~Capture() {
  setSink(std::move(m_previous));
  delete m_state;
}

QStringList Console::Capture::texts() const {
  QMutexLocker lock(&m_state->mutex);
  return m_state->texts;
}

QString Console::Capture::joined() const {
  QString all;
  for (const QString& text : texts()) all += text + QLatin1Char('\n');
  return all;
}

bool Console::Capture::contains(const QString& needle) const { return joined().contains(needle); }

void Console::Capture::clear() {
  QMutexLocker lock(&m_state->mutex);
  m_state->texts.clear();
}

}  // namespace ekyc
