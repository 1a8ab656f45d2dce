// The module's one console sink. Every diagnostic line of the module goes through
// Console::write, so a test can capture exactly what would reach the device log.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ekyc {

class Console {
 public:
  using Sink = std::function<void(const QString& text)>;

  // Writes one console text (it may span several lines) to stdout, or to the installed sink.
  static void write(const QString& text);
  // Replaces the output; an empty sink restores stdout. Returns the previous sink.
  static Sink setSink(Sink sink);

  // A text that must never be written (the bearer token, a one-time password): from now on
  // every occurrence in a console text is written as asterisks. Texts under 4 characters are
  // ignored, so that common short texts stay readable.
  static void addSecret(const QString& secret);
  static void clearSecretsForTests();

  // Collects every text written while it lives (and still forwards nothing to stdout unless
  // `echo` is set). Nested captures restore the previous sink when they end.
  class Capture {
   public:
    explicit Capture(bool echo = false);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    QStringList texts() const;  // one entry per write
    QString joined() const;     // all texts, each followed by "\n"
    bool contains(const QString& needle) const;
    void clear();

   private:
    struct State;
    State* m_state;
    Sink m_previous;
  };
};

}  // namespace ekyc
