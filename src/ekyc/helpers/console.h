// The module's one console sink. Every diagnostic line of the module goes through
// Console::write, so a test can capture exactly what would reach the device log.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QLoggingCategory;

namespace ekyc {

class Console {
 public:
  using Sink = std::function<void(const QString& text)>;
  // How much a line matters to the host's log; the values are those of ekyc_log_level.
  enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };
  using HostSink = std::function<void(Level level, const QString& text)>;

  // Writes one console text (it may span several lines) to the installed sink, else to the
  // host's sink, else to stdout.
  static void write(const QString& text) { write(Level::Info, text); }
  static void write(Level level, const QString& text);
  // The same, dropped when Qt's logging rules turn `category` off at that level. The two
  // above write under "ekyc" (helpers/log_categories.h).
  static void write(const QLoggingCategory& category, Level level, const QString& text);
  // Replaces the output; an empty sink restores the host's sink or stdout. Returns the
  // previous sink.
  static Sink setSink(Sink sink);
  // The embedding host's log (ekyc_set_log_sink): lines below `minimum` are dropped.
  static void setHostSink(HostSink sink, Level minimum = Level::Debug);
  // Whether request and reply bodies are written at all (masked as below). On by default in a
  // development build, off in a release build, where only prefixes and paths are logged.
  static bool bodiesLogged();
  static void setBodiesLogged(bool on);
  // Forgets the secrets and personal values learnt in a run (the module stops).
  static void forgetRunValues();

  // A text that must never be written (the bearer token, a one-time password): from now on
  // every occurrence in a console text is written as asterisks. Texts under 4 characters are
  // ignored, so that common short texts stay readable.
  static void addSecret(const QString& secret);
  static void clearSecretsForTests() { forgetRunValues(); }

  // Personal data never reaches the console in the clear, in any build. A phone or ID number
  // keeps only its last three characters ("*******678"); a name, date of birth, address or
  // e-mail becomes its length ("<13 chars>"). Once known, a value is masked wherever it
  // appears (the phone number held as the account number, a name inside a message). Values
  // under 4 or over 256 characters are not looked for in free text; the last 64 of each kind
  // are kept.
  static void addPersonalNumber(const QString& value);
  static void addPersonalText(const QString& value);
  // An account number keeps its last four digits ("****5678"), as the applicant sees it.
  static void addPersonalAccount(const QString& value);
  static QString maskNumber(const QString& value);
  static QString maskAccount(const QString& value);
  static QString maskText(const QString& value);

  // The log form of a JSON text (a request or reply body): the members that carry personal
  // data are masked as above and their values learnt; "otp", "jwt", "answerQuestion" and the
  // OTP handle "sessionToConfirmed" become asterisks; a member whose text is itself JSON is
  // masked inside. A text that is not JSON, or has nothing to mask, is returned unchanged.
  static QString privateJson(const QString& jsonText);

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
