/*
 * Turns a journey's JSON into the table of actions per screen that the robot walks, or refuses it
 * with one message saying where and why. Reader::file resolves a name or path and hands the bytes
 * to text, which checks the top-level keys and passes screens to row and action; the verbs table
 * serves them as the grammar. An "extends" leads from text back into file, so the base is read
 * first and the extending file is laid over it. Placeholders stay in the texts until finish, which
 * runs once the chain is merged and the caller's applicant is applied.
 */
#include "journey_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

namespace ekyc::gallery {

namespace {

using Kind = JourneyAction::Kind;

const QString kBuiltInDir = QStringLiteral(":/journeys");
// The first file is read at depth 0 and its base at depth 1, so a file at depth 8 may be the last
// of a chain but may not extend another. This is what ends a file that extends itself.
constexpr int kMostExtends = 8;

// Which field of JourneyAction a key of the file fills.
enum class Slot { Target, Text, Value };

// A key that stands beside the verb in an action. One that is not required may be missing, and its
// slot then stays empty for the robot to interpret, as pick does with "search".
struct Key {
  const char* name;
  Slot slot;
  bool required;
};

// The verb's own value: an item name (or scene name), a number of seconds, or `true`.
enum class VerbValue { Name, Seconds, True };

// One row of the grammar: the verb's own value goes to slot after the check that value names, and
// the texts of keys go to their own slots. Two entries of a row must not share a slot, or the
// later one overwrites the earlier.
struct Verb {
  const char* name;
  Kind kind;
  Slot slot;
  VerbValue value;
  std::vector<Key> keys;
};

// Every action a file can write: {"<verb>": <value>, <keys>..., "note": "..."}.
const std::vector<Verb>& verbs() {
  // Reader::action is driven by this table alone, and its error messages list the names in this
  // order. A new verb also needs a Kind and a case in the robot's perform, since parsing it does
  // not make the robot act on it.
  static const std::vector<Verb> all = {
      {"tap", Kind::Tap, Slot::Target, VerbValue::Name, {}},
      {"tapFirst", Kind::TapFirst, Slot::Target, VerbValue::Name, {}},
      {"tapLink", Kind::TapLink, Slot::Target, VerbValue::Name, {{"href", Slot::Text, true}}},
      {"fill", Kind::Fill, Slot::Target, VerbValue::Name, {{"text", Slot::Text, true}}},
      {"typeInto", Kind::TypeInto, Slot::Target, VerbValue::Name, {{"text", Slot::Text, true}}},
      {"waitItem", Kind::WaitItem, Slot::Target, VerbValue::Name, {}},
      {"waitTrue", Kind::WaitTrue, Slot::Target, VerbValue::Name, {{"property", Slot::Text, true}}},
      {"waitText", Kind::WaitText, Slot::Target, VerbValue::Name, {{"text", Slot::Text, true}}},
      {"waitEvent", Kind::WaitEvent, Slot::Target, VerbValue::Name, {}},
      {"tick",
       Kind::Tick,
       Slot::Target,
       VerbValue::Name,
       {{"property", Slot::Text, true}, {"value", Slot::Value, true}}},
      {"pick",
       Kind::Pick,
       Slot::Target,
       VerbValue::Name,
       {{"code", Slot::Text, true}, {"search", Slot::Value, false}}},
      {"choose", Kind::Choose, Slot::Target, VerbValue::Name, {{"entry", Slot::Text, true}}},
      {"scene", Kind::Scene, Slot::Text, VerbValue::Name, {}},
      {"wait", Kind::Wait, Slot::Text, VerbValue::Seconds, {}},
      {"camera", Kind::Camera, Slot::Target, VerbValue::True, {}},
  };
  return all;
}

// Returns a reference into the action, so the parser writes through it. The return after the
// switch is there for a value outside the enum.
QString& slotOf(JourneyAction& action, Slot slot) {
  switch (slot) {
    case Slot::Target:
      return action.target;
    case Slot::Text:
      return action.text;
    case Slot::Value:
      return action.value;
  }
  return action.target;
}

QStringList verbNames() {
  QStringList names;
  for (const Verb& v : verbs()) names << QString::fromLatin1(v.name);
  return names;
}

// A key's text: a string, or a number written as one (a property's value).
std::optional<QString> textOf(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  // QString::number keeps six significant digits here: 5 gives "5" and 0.5 gives "0.5", but
  // 1234567 gives "1.23457e+06". Long digit strings therefore have to be written as JSON strings.
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return std::nullopt;
}

// A journey whose texts still hold their placeholders, with the applicant gathered so far. The two
// travel together so that an extending file can change the applicant before anything is
// substituted.
struct Raw {
  Journey journey;
  Applicant applicant;
};

// Parses one journey with its chain of bases. Its methods return an empty optional on failure and
// leave the reason in error, so a caller passes the failure on without adding to it.
class Reader {
 public:
  // Empty until the first failure and not cleared afterwards, so a Reader serves one load.
  QString error;

  std::optional<JourneyAction> action(const QJsonValue& value, const QString& where) {
    if (!value.isObject()) return fail(where, QStringLiteral("an action is an object"));
    const QJsonObject o = value.toObject();
    const Verb* verb = nullptr;
    // The loop goes on after a match so that an object with two verbs is refused instead of the
    // table's order silently choosing between them.
    for (const Verb& v : verbs()) {
      if (!o.contains(QLatin1String(v.name))) continue;
      if (verb)
        return fail(where, QStringLiteral("one verb per action, not both %1 and %2")
                               .arg(QLatin1String(verb->name), QLatin1String(v.name)));
      verb = &v;
    }
    if (!verb)
      return fail(where,
                  QStringLiteral("no verb; one of: ") + verbNames().join(QStringLiteral(", ")));
    JourneyAction a;
    a.kind = verb->kind;
    const QJsonValue own = o.value(QLatin1String(verb->name));
    switch (verb->value) {
      case VerbValue::Name:
        if (!own.isString() || own.toString().isEmpty())
          return fail(where, QStringLiteral("%1 takes a name").arg(QLatin1String(verb->name)));
        slotOf(a, verb->slot) = own.toString();
        break;
      case VerbValue::Seconds:
        // toInt gives 0 for a number that is not whole or does not fit an int, so 2.5 is compared
        // with 0 and refused, while 2 is compared with 2 and passes.
        if (!own.isDouble() || own.toDouble() < 0 || own.toDouble() != double(own.toInt()))
          return fail(where, QStringLiteral("wait takes a whole number of seconds"));
        slotOf(a, verb->slot) = QString::number(own.toInt());
        break;
      case VerbValue::True:
        // The comparison includes the JSON type: the string "true" and the number 1 are refused.
        if (own != QJsonValue(true))
          return fail(where, QStringLiteral("%1 takes true").arg(QLatin1String(verb->name)));
        break;
    }
    // "note" is accepted and dropped. The verb stands first so that the message below can leave it
    // out with mid(1).
    QStringList allowed{QLatin1String(verb->name), QStringLiteral("note")};
    for (const Key& key : verb->keys) {
      const QString name = QString::fromLatin1(key.name);
      allowed << name;
      if (!o.contains(name)) {
        if (key.required)
          return fail(where,
                      QStringLiteral("%1 needs \"%2\"").arg(QLatin1String(verb->name), name));
        continue;
      }
      const std::optional<QString> text = textOf(o.value(name));
      if (!text) return fail(where, QStringLiteral("\"%1\" takes a text").arg(name));
      slotOf(a, key.slot) = *text;
    }
    // Refuses leftover keys, so a misspelt optional key is reported: {"pick": ..., "code": ...,
    // "serach": ...} fails here instead of running without its search.
    for (const QString& key : o.keys())
      if (!allowed.contains(key))
        return fail(where, QStringLiteral("%1 takes no \"%2\" (it takes: %3)")
                               .arg(QLatin1String(verb->name), key,
                                    allowed.mid(1).join(QStringLiteral(", "))));
    return a;
  }

  // One screen's row: a list of actions (every visit), or a list of such lists (one per visit,
  // the last repeating).
  std::optional<QList<QList<JourneyAction>>> row(const QJsonValue& value, const QString& where) {
    if (!value.isArray() || value.toArray().isEmpty())
      return fail(where, QStringLiteral("a screen takes a list of actions, or one list per visit"));
    const QJsonArray items = value.toArray();
    // The first entry decides which of the two forms the row has, and the loop holds the others to
    // it.
    const bool visits = items.first().isArray();
    QList<QList<JourneyAction>> out;
    QList<JourneyAction> single;
    for (qsizetype i = 0; i < items.size(); ++i) {
      if (items[i].isArray() != visits)
        return fail(where, QStringLiteral("either every entry is an action or every entry is a "
                                          "visit's list"));
      if (!visits) {
        const auto a = action(items[i], where + QStringLiteral(" action %1").arg(i + 1));
        if (!a) return std::nullopt;
        single << *a;
        continue;
      }
      const QJsonArray list = items[i].toArray();
      const QString visit = where + QStringLiteral(" visit %1").arg(i + 1);
      if (list.isEmpty()) return fail(visit, QStringLiteral("a visit takes at least one action"));
      QList<JourneyAction> actions;
      for (qsizetype j = 0; j < list.size(); ++j) {
        const auto a = action(list[j], visit + QStringLiteral(" action %1").arg(j + 1));
        if (!a) return std::nullopt;
        actions << *a;
      }
      out << actions;
    }
    // A flat list becomes a row with one visit, [a, b] turning into [[a, b]]. The robot repeats a
    // row's last visit, so these actions serve later visits too.
    if (!visits) out << single;
    return out;
  }

  // A slash or the ending ".json" marks a path; other names are looked up among the built-in
  // journeys. A relative path in "extends" is taken from the extending file's directory, so
  // "a/b.json" extending "c.json" opens "a/c.json". For the first file, from is empty and the path
  // is left as given.
  std::optional<Raw> file(const QString& nameOrPath, const QString& from, int depth) {
    QString path = nameOrPath;
    const bool isFile =
        nameOrPath.endsWith(QLatin1String(".json")) || nameOrPath.contains(QLatin1Char('/'));
    if (!isFile)
      path = kBuiltInDir + QLatin1Char('/') + nameOrPath + QStringLiteral(".json");
    else if (!from.isEmpty() && QFileInfo(path).isRelative())
      path = QFileInfo(from).dir().filePath(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      if (!isFile)
        return fail(nameOrPath, QStringLiteral("no such journey (built in: %1; or a FILE.json)")
                                    .arg(builtInJourneyNames().join(QStringLiteral(", "))));
      return fail(path, QStringLiteral("cannot read: ") + f.errorString());
    }
    return text(f.readAll(), path, depth);
  }

  std::optional<Raw> text(const QByteArray& json, const QString& origin, int depth) {
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
      return fail(
          origin,
          QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset));
    if (!doc.isObject()) return fail(origin, QStringLiteral("a journey is a JSON object"));
    const QJsonObject o = doc.object();
    const QStringList known{QStringLiteral("name"), QStringLiteral("about"),
                            QStringLiteral("extends"), QStringLiteral("applicant"),
                            QStringLiteral("screens")};
    for (const QString& key : o.keys())
      if (!known.contains(key))
        return fail(origin, QStringLiteral("unknown key \"%1\" (a journey has: %2)")
                                .arg(key, known.join(QStringLiteral(", "))));

    Raw raw;
    if (o.contains(QStringLiteral("extends"))) {
      const QString base = o.value(QStringLiteral("extends")).toString();
      // toString gives an empty text for a value that is not a string, so a wrong type is refused
      // here as well as an empty name.
      if (base.isEmpty())
        return fail(origin, QStringLiteral("\"extends\" takes a journey's name or file"));
      if (depth >= kMostExtends)
        return fail(origin, QStringLiteral("\"extends\" goes %1 deep: a loop?").arg(depth));
      auto extended = file(base, origin, depth + 1);
      if (!extended) return std::nullopt;
      // The base is the starting point and the code below overlays it, so this has to come before
      // the other keys are read.
      raw = std::move(*extended);
    }
    // Name and about are set from this file even when it extends another: without "name" the
    // file's base name is used, and without "about" the text is empty.
    raw.journey.name =
        o.value(QStringLiteral("name")).toString(QFileInfo(origin).completeBaseName());
    raw.journey.about = o.value(QStringLiteral("about")).toString();
    const QJsonObject applicant = o.value(QStringLiteral("applicant")).toObject();
    // Fields are replaced one by one: a file that gives just "id" keeps the phone of the journey
    // it extends.
    for (const QString& key : applicant.keys()) {
      const QString value = applicant.value(key).toString();
      if (key == QLatin1String("phone"))
        raw.applicant.phone = value;
      else if (key == QLatin1String("id"))
        raw.applicant.id = value;
      else
        return fail(origin, QStringLiteral("\"applicant\" has phone and id, not \"%1\"").arg(key));
    }
    const QJsonValue screens = o.value(QStringLiteral("screens"));
    // Screens may be left out by a file that extends another, for example one that changes just
    // the applicant.
    if (!screens.isObject() && !o.contains(QStringLiteral("extends")))
      return fail(origin, QStringLiteral("no \"screens\": route name -> actions"));
    const QJsonObject rows = screens.toObject();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
      auto actions = row(it.value(), origin + QStringLiteral(": screen ") + it.key());
      if (!actions) return std::nullopt;
      raw.journey.screens[it.key()] = *actions;  // replaces the extended journey's row
    }
    return raw;
  }

  // "${phone}" and "${id}" in every text of the journey.
  bool substitute(Journey& journey, const Applicant& applicant) {
    const std::pair<QString, QString> fields[] = {{QStringLiteral("${phone}"), applicant.phone},
                                                  {QStringLiteral("${id}"), applicant.id}};
    for (auto it = journey.screens.begin(); it != journey.screens.end(); ++it)
      for (QList<JourneyAction>& visit : *it)
        for (JourneyAction& a : visit)
          for (QString* text : {&a.target, &a.text, &a.value}) {
            for (const auto& [placeholder, value] : fields) {
              if (!text->contains(placeholder)) continue;
              // An empty field is an error just where its placeholder is used, so a journey
              // without "${id}" loads without an id.
              if (value.isEmpty()) {
                // mid(2) and chopped(1) cut "${phone}" down to "phone", which makes the option in
                // the message read "--phone".
                fail(journey.name, placeholder +
                                       QStringLiteral(" is used, and the applicant has "
                                                      "none (\"applicant\" or --") +
                                       placeholder.mid(2).chopped(1) + ')');
                return false;
              }
              text->replace(placeholder, value);
            }
            // Checked after both replacements, so what is left is a misspelt or unknown
            // placeholder, such as "${phne}", which would otherwise be typed into a field
            // literally.
            if (text->contains(QLatin1String("${"))) {
              fail(journey.name + QStringLiteral(": screen ") + it.key(),
                   QStringLiteral("only ${phone} and ${id} stand for something, not in \"") +
                       *text + '"');
              return false;
            }
          }
    return true;
  }

  // The order matters: the caller's fields beat those of the whole chain, and substitution comes
  // last so that rows inherited from a base also get the final values.
  JourneyLoad finish(std::optional<Raw> raw, const Applicant& given) {
    if (!raw) return {std::nullopt, error};
    if (!given.phone.isEmpty()) raw->applicant.phone = given.phone;
    if (!given.id.isEmpty()) raw->applicant.id = given.id;
    if (!substitute(raw->journey, raw->applicant)) return {std::nullopt, error};
    return {std::move(raw->journey), {}};
  }

 private:
  // Keeps the first reason, which is the one nearest the fault. The nullopt converts to the
  // optional of whichever method returns it.
  std::nullopt_t fail(const QString& where, const QString& why) {
    if (error.isEmpty()) error = where + QStringLiteral(": ") + why;
    return std::nullopt;
  }
};

}  // namespace

JourneyLoad loadJourney(const QString& nameOrPath, const Applicant& applicant) {
  Reader reader;
  return reader.finish(reader.file(nameOrPath, {}, 0), applicant);
}

// Tells names from paths by the same test as Reader::file. The result, such as
// ":/journeys/reader/retry.json", passes that test as a path, so loadJourney opens it as it
// stands.
QString readerJourneyOf(const QString& nameOrPath) {
  if (nameOrPath.endsWith(QLatin1String(".json")) || nameOrPath.contains(QLatin1Char('/')))
    return nameOrPath;
  return kBuiltInDir + QStringLiteral("/reader/") + nameOrPath + QStringLiteral(".json");
}

// entryInfoList does not descend into subdirectories, so the journeys under reader/ are not listed
// here.
QStringList builtInJourneyNames() {
  QStringList names;
  for (const QFileInfo& f : QDir(kBuiltInDir).entryInfoList({QStringLiteral("*.json")}))
    names << f.completeBaseName();
  return names;
}

}  // namespace ekyc::gallery
