// The language of the screens: the host's "language" key, the module's translation installed
// for a run and removed after it, and the card check's verdicts worded by the module.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonValue>
#include <algorithm>
#include <vector>

#include "helpers/app_config.h"
#include "helpers/console.h"
#include "shell/config_loader.h"
#include "shell/run_context.h"
#include "shell/screen_language.h"
#include "step_three/card_verdict_text.h"

namespace ekyc {
namespace {

using vision::CardValidationClass;

// The console lines written while `f` runs.
template <typename F>
QStringList consoleOf(F&& f) {
  QStringList lines;
  const Console::Sink previous = Console::setSink([&](const QString& text) { lines << text; });
  f();
  Console::setSink(previous);
  return lines;
}

TEST(LanguageConfig, KnownValuesUnknownOnesFallBackNamed) {
  struct Case {
    const char* what;
    const char* config;  // the set_config text
    const char* language;
    const char* consoleNames;  // a console line names it; nullptr: no line about a language
  } cases[] = {
      {"absent", R"({"env":"dev"})", "vi", nullptr},
      {"null", R"({"language":null})", "vi", nullptr},
      {"English", R"({"language":"en"})", "en", nullptr},
      {"Vietnamese", R"({"language":"vi"})", "vi", nullptr},
      {"unknown code", R"({"language":"fr"})", "vi", "\"fr\""},
      {"case matters", R"({"language":"EN"})", "vi", "\"EN\""},
      {"not a text", R"({"language":42,"partner_code":"P01"})", "vi", "\"42\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunContext::endUnowned();
    AppConfig::instance().setLanguage(QStringLiteral("en"));  // a language from before
    bool applied = false;
    const QStringList lines = consoleOf(
        [&] { applied = ConfigLoader::instance().apply(QJsonValue(QString::fromUtf8(c.config))); });
    EXPECT_TRUE(applied);  // a language never drops the configuration
    EXPECT_EQ(AppConfig::instance().language().toStdString(), c.language);
    const QStringList named = lines.filter(QStringLiteral("language"));
    if (c.consoleNames) {
      ASSERT_EQ(named.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(named[0].contains(QString::fromUtf8(c.consoleNames))) << named[0].toStdString();
    } else {
      EXPECT_TRUE(named.isEmpty()) << named.join(QLatin1Char('\n')).toStdString();
    }
  }
  EXPECT_EQ(AppConfig::instance().partnerCode().value_or(QString()), QStringLiteral("P01"));
  RunContext::endUnowned();
}

// Typed from the product's text tables, not from the code: "găn chíp" is the tables' own
// spelling, which the screens show as written.
constexpr const char* kPlace = "Vui lòng đưa giấy tờ tùy thân vào khung";
constexpr const char* kGlare = "Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin";

TEST(CardVerdictText, EveryClassInBothLanguages) {
  using C = CardValidationClass;
  struct Row {
    C verdict;
    const char* vi;
    const char* en;
  } rows[] = {
      {C::invalid_background, kPlace, "Please place your ID document inside the frame"},
      {C::valid_front_CCCD, "Mặt trước CCCD hợp lệ", "Front of the citizen ID card accepted"},
      {C::valid_back_CCCD, "Mặt sau CCCD hợp lệ", "Back of the citizen ID card accepted"},
      {C::valid_front_CMND, "Mặt trước CMND hợp lệ", "Front of the ID card accepted"},
      {C::valid_back_CMND, "Mặt sau CMND hợp lệ", "Back of the ID card accepted"},
      {C::valid_front_chip, "Mặt trước CCCD găn chíp hợp lệ", "Front of the chip ID card accepted"},
      {C::valid_back_chip, "Mặt sau CCCD găn chíp hợp lệ", "Back of the chip ID card accepted"},
      {C::valid_PASSPORT, "Hộ chiếu hợp lệ", "Passport accepted"},
      {C::invalid_SIDE, "Hãy sử dụng đúng mặt giấy tờ tùy thân",
       "Please show the requested side of your ID document"},
  };
  const char* glareEn = "Avoid glare on the document and keep every detail uncovered";
  const char* placeEn = "Please place your ID document inside the frame";
  // Every other class is a fault: a card cut by the frame edge, or glare or a hand over it.
  std::vector<Row> all(std::begin(rows), std::end(rows));
  for (int i = 0; i <= int(C::invalid_SIDE); ++i) {
    const auto c = static_cast<C>(i);
    if (std::any_of(std::begin(rows), std::end(rows), [c](const Row& r) { return r.verdict == c; }))
      continue;
    const bool cut = vision::name(c).find("cut_edge") != std::string::npos;
    all.push_back({c, cut ? kPlace : kGlare, cut ? placeEn : glareEn});
  }
  ASSERT_EQ(all.size(), std::size_t(vision::kCardModelClassCount) + 1);

  ScreenLanguage language;
  for (const char* code : {"vi", "en", "vi"}) {
    language.apply(QString::fromLatin1(code), nullptr);
    for (const Row& r : all)
      EXPECT_EQ(cardVerdictText(r.verdict).toStdString(), code[0] == 'e' ? r.en : r.vi)
          << code << " " << vision::name(r.verdict);
  }
}

// A run's translation leaves with it: a host that stops an English run and starts a Vietnamese
// one (or keeps its own texts) sees no English left behind.
TEST(CardVerdictText, TheTranslationEndsWithItsRun) {
  {
    ScreenLanguage english;
    english.apply(QStringLiteral("en"), nullptr);
    EXPECT_EQ(cardVerdictText(CardValidationClass::valid_PASSPORT),
              QStringLiteral("Passport accepted"));
  }
  EXPECT_EQ(cardVerdictText(CardValidationClass::valid_PASSPORT),
            QStringLiteral("Hộ chiếu hợp lệ"));
}

}  // namespace
}  // namespace ekyc
