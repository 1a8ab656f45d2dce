#include "helpers/console.h"

#include "helpers/log_categories.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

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

struct HostOutput {
  Console::HostSink sink;
  Console::Level minimum = Console::Level::Debug;
};

HostOutput& hostOutput() {
  static HostOutput output;
  return output;
}

#ifdef EKYC_DEV_BUILD
std::atomic<bool> g_bodiesLogged{true};
#else
std::atomic<bool> g_bodiesLogged{false};
#endif

QStringList& secrets() {
  static QStringList list;
  return list;
}

constexpr int kMinimumSearched = 4;
constexpr int kMaximumSearched = 256;  // a card photo in a reply is masked by its key only
constexpr int kKeptPerKind = 64;

struct PersonalValues {
  QStringList numbers, accounts, texts;
};

PersonalValues& personal() {
  static PersonalValues values;
  return values;
}

// The caller holds sinkMutex(). A value seen again keeps its old place in the list, so the one
// learnt first is dropped first: the 65th distinct value pushes out the first.
void remember(QStringList& list, const QString& value) {
  if (value.size() < kMinimumSearched || value.size() > kMaximumSearched || list.contains(value))
    return;
  list.append(value);
  if (list.size() > kKeptPerKind) list.removeFirst();
}

bool isKnownNumber(const QString& value) {
  QMutexLocker lock(&sinkMutex());
  return personal().numbers.contains(value);
}

// Longest first, so a value that contains another is masked whole.
QStringList longestFirst(QStringList list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return list;
}

// Home: the home province on the card, masked under its key but not looked for elsewhere, or
// every province name in the log would go. Account: an account number, of which the applicant
// may see the last four digits.
enum class MemberKind { Plain, Secret, Number, Account, Text, Home };

// The members of the service's bodies that carry secrets or the applicant's (or staff's)
// identity, compared without case.
MemberKind kindOf(std::string_view key) {
  static const std::pair<std::string_view, MemberKind> kKinds[] = {
      {"otp", MemberKind::Secret},
      {"jwt", MemberKind::Secret},
      {"answerquestion", MemberKind::Secret},
      {"sessiontoconfirmed", MemberKind::Secret},
      {"accountnumber", MemberKind::Account},
      {"alcode", MemberKind::Account},
      {"cif", MemberKind::Number},
      {"phone", MemberKind::Number},
      {"phonenumber", MemberKind::Number},
      {"mobile", MemberKind::Number},
      {"phoneinput", MemberKind::Number},
      {"phonedb", MemberKind::Number},
      {"phonet24", MemberKind::Number},
      {"pid", MemberKind::Number},
      {"idnumber", MemberKind::Number},
      {"debitcardnumber", MemberKind::Number},
      {"name", MemberKind::Text},
      {"fullname", MemberKind::Text},
      {"t24fullname", MemberKind::Text},
      {"nameincard", MemberKind::Text},
      {"cardname", MemberKind::Text},
      {"dob", MemberKind::Text},
      {"doe", MemberKind::Text},
      {"issuedate", MemberKind::Text},
      {"pidissuedate", MemberKind::Text},
      {"username", MemberKind::Text},
      {"bankusername", MemberKind::Text},
      {"usernameregisterlumo", MemberKind::Text},
      {"address", MemberKind::Text},
      {"home", MemberKind::Home},
      {"street", MemberKind::Text},
      {"residentialstreet", MemberKind::Text},
      {"residentialaddress", MemberKind::Text},
      {"currentaddress", MemberKind::Text},
      {"receiveathomedetail", MemberKind::Text},
      {"addressreceivecard", MemberKind::Text},
      {"email", MemberKind::Text},
      {"emailregisterlumo", MemberKind::Text},
      {"croppedimage", MemberKind::Text},
  };
  std::string lower(key);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const auto& [name, kind] : kKinds)
    if (lower == name) return kind;
  return MemberKind::Plain;
}

using ordered_json = nlohmann::ordered_json;

bool maskMembers(ordered_json& json);

// A member whose text is itself a JSON object or array (the success text's "data"): masked
// inside, in place; true when anything changed.
bool maskEmbeddedJson(ordered_json& value) {
  const std::string& text = value.get_ref<const std::string&>();
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || (text[first] != '{' && text[first] != '[')) return false;
  ordered_json inner = ordered_json::parse(text, nullptr, false);
  if (inner.is_discarded() || !maskMembers(inner)) return false;
  value = inner.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  return true;
}

// Masks the members of `json` in place; true when anything changed.
bool maskMembers(ordered_json& json) {
  bool masked = false;
  if (json.is_array()) {
    for (auto& v : json) masked = maskMembers(v) || masked;
    return masked;
  }
  if (!json.is_object()) return false;
  for (auto& [key, value] : json.items()) {
    const MemberKind kind = kindOf(key);
    if (kind == MemberKind::Plain && value.is_string()) {
      masked = maskEmbeddedJson(value) || masked;
      continue;
    }
    if (kind == MemberKind::Plain || value.is_null() ||
        ((value.is_object() || value.is_array()) && kind != MemberKind::Secret)) {
      masked = maskMembers(value) || masked;
      continue;
    }
    if (kind == MemberKind::Secret) {
      // Learnt as well, for a line that carries it outside its member.
      if (value.is_string()) Console::addSecret(QString::fromStdString(value.get<std::string>()));
      value = "******";
      masked = true;
      continue;
    }
    const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                           : QString::fromStdString(value.dump());
    if (text.isEmpty()) continue;
    if (kind == MemberKind::Number) {
      Console::addPersonalNumber(text);
      value = Console::maskNumber(text).toStdString();
    } else if (kind == MemberKind::Account && !isKnownNumber(text)) {
      Console::addPersonalAccount(text);
      value = Console::maskAccount(text).toStdString();
    } else if (kind == MemberKind::Account) {
      value = Console::maskNumber(text).toStdString();  // the phone as the account: its rule
    } else {
      if (kind == MemberKind::Text) Console::addPersonalText(text);
      value = Console::maskText(text).toStdString();
    }
    masked = true;
  }
  return masked;
}

void writeStdout(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

void Console::write(Level level, const QString& text) { write(logShell(), level, text); }

void Console::write(const QLoggingCategory& category, Level level, const QString& text) {
  static constexpr QtMsgType kTypes[] = {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg};
  if (!category.isEnabled(kTypes[int(level)])) return;
  Sink sink;
  HostOutput host;
  QString safe = text;
  {
    QMutexLocker lock(&sinkMutex());
    sink = currentSink();
    host = hostOutput();
    for (const QString& secret : secrets()) safe.replace(secret, QStringLiteral("******"));
    for (const QString& number : longestFirst(personal().numbers))
      safe.replace(number, maskNumber(number));
    for (const QString& account : longestFirst(personal().accounts))
      safe.replace(account, maskAccount(account));
    for (const QString& text : longestFirst(personal().texts))
      safe.replace(text, maskText(text), Qt::CaseInsensitive);
  }
  if (sink)
    sink(safe);
  else if (host.sink) {
    if (level >= host.minimum) host.sink(level, safe);
  } else
    writeStdout(safe);
}

void Console::setHostSink(HostSink sink, Level minimum) {
  QMutexLocker lock(&sinkMutex());
  hostOutput() = HostOutput{std::move(sink), minimum};
}

bool Console::bodiesLogged() { return g_bodiesLogged.load(); }

void Console::setBodiesLogged(bool on) { g_bodiesLogged.store(on); }

void Console::addSecret(const QString& secret) {
  if (secret.size() < 4) return;
  QMutexLocker lock(&sinkMutex());
  if (!secrets().contains(secret)) secrets().append(secret);
}

void Console::forgetRunValues() {
  QMutexLocker lock(&sinkMutex());
  secrets().clear();
  personal() = PersonalValues{};
}

void Console::addPersonalNumber(const QString& value) {
  QMutexLocker lock(&sinkMutex());
  remember(personal().numbers, value);
}

void Console::addPersonalAccount(const QString& value) {
  QMutexLocker lock(&sinkMutex());
  remember(personal().accounts, value);
}

void Console::addPersonalText(const QString& value) {
  QMutexLocker lock(&sinkMutex());
  remember(personal().texts, value);
}

// A value of three characters or fewer is starred completely, as its last three would be all of
// it: "123" gives "***", "0912345678" gives "*******678".
QString Console::maskNumber(const QString& value) {
  const qsizetype kept = value.size() > 3 ? 3 : 0;
  return QString(value.size() - kept, QLatin1Char('*')) + value.right(kept);
}

QString Console::maskAccount(const QString& value) {
  const qsizetype kept = value.size() > 4 ? 4 : 0;
  return QString(value.size() - kept, QLatin1Char('*')) + value.right(kept);
}

QString Console::maskText(const QString& value) {
  // Counts code points, not UTF-16 units, so a character stored as a surrogate pair counts once.
  // "Nguyen Van A" gives "<12 chars>".
  return QStringLiteral("<%1 chars>").arg(value.toUcs4().size());
}

QString Console::privateJson(const QString& jsonText) {
  const QByteArray bytes = jsonText.toUtf8();
  ordered_json json;
  try {
    json = ordered_json::parse(bytes.begin(), bytes.end());
  } catch (const ordered_json::exception&) {
    // The text comes back as it was, but write() still masks the values already known in it.
    return jsonText;
  }
  if (!maskMembers(json)) return jsonText;  // logged as received
  // Only a masked body is written anew, in compact form with its members in their received order.
  // The replace handler keeps dump() from throwing on invalid UTF-8.
  return QString::fromStdString(json.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

Console::Sink Console::setSink(Sink sink) {
  QMutexLocker lock(&sinkMutex());
  Sink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

// Has its own mutex because write() calls the sink after releasing sinkMutex(), so texts may
// arrive from several threads at once.
struct Console::Capture::State {
  mutable QMutex mutex;
  QStringList texts;
  bool echo = false;
};

Console::Capture::Capture(bool echo) : m_state(new State) {
  m_state->echo = echo;
  State* state = m_state;
  // The sink holds the bare State pointer, so it has to be uninstalled before the State is
  // deleted.
  m_previous = setSink([state](const QString& text) {
    {
      QMutexLocker lock(&state->mutex);
      state->texts.append(text);
    }
    if (state->echo) writeStdout(text);
  });
}

Console::Capture::~Capture() {
  // Captures must end in reverse order of creation. If an outer one ended first, the inner one
  // would later put back a sink whose State is gone.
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

// Searches the joined text, so a needle with a line break in it can match across two writes.
bool Console::Capture::contains(const QString& needle) const { return joined().contains(needle); }

void Console::Capture::clear() {
  QMutexLocker lock(&m_state->mutex);
  m_state->texts.clear();
}

}  // namespace ekyc
