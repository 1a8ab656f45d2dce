// ekyc-demo as a person runs it, headless: the configuration it hands over, the screenshot of
// its window, and its exit.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built demo as a child process and judges it from outside, by its exit status, its
// standard output and the picture it saves. Each data row becomes a command line, with an optional
// configuration file, and the output is read after the process has ended. Rows share one temporary
// directory, which is removed with the test object.
class DemoTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // EKYC_BIN_DIR must name the directory holding the built demo. An unset variable reads as an
  // empty text, leaving "/ekyc-demo".
  static QString program() {
    return qEnvironmentVariable("EKYC_BIN_DIR") + QStringLiteral("/ekyc-demo");
  }

 private slots:
  void screenshotAndConfiguration_data() {
    QTest::addColumn<QString>("config");  // "" = the demo's default
    QTest::addColumn<QStringList>("extraArgs");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<QStringList>("absentTexts");

    // Listed in the order the log prints them, because the search for expected lines only moves
    // forward.
    const QStringList eightFields{
        "    _logo = ",         "    _color = ",      "    _deviceType = ", "    _partnerCode = ",
        "    _referralCode = ", "    _campaignId = ", "    _logoRatio = ",  "    _env = "};
    QTest::newRow("default host with its sandbox")
        << "" << QStringList{} << QSize(390, 844)
        << QStringList{"EKYC SET-CONFIG start version 1.0.4", "SET-CONFIG"} + eightFields
        << QStringList{};
    // The logo points at the loopback host, so the row needs no outside network. Just some of the
    // log lines are named, as lines in between may be skipped.
    QTest::newRow("config file, other size, no sandbox")
        << R"({"color": "#0000FF", "env": "pilot", "logo_ratio": 2.5, "logo": "https://127.0.0.1:1/logo.png"})"
        << QStringList{"--size", "360x640", "--no-sandbox"} << QSize(360, 640)
        << QStringList{"EKYC SET-CONFIG start version 1.0.4", "    _color = #0000FF;",
                       "    _logoRatio = 2.5;", "    _env = pilot;"}
        << QStringList{"SANDBOX"};
    // The absent "_logo" line shows that no field was set. The demo must still write its picture
    // and exit with 0.
    QTest::newRow("wrong type applies nothing")
        << R"({"partner_code": 123})" << QStringList{"--no-sandbox", "--platform", "ios"}
        << QSize(390, 844)
        << QStringList{"EKYC SET-CONFIG start version 1.0.4",
                       R"(SET-CONFIG result {"partner_code": 123})"}
        << QStringList{"    _logo = "};
  }

  void screenshotAndConfiguration() {
    QFETCH(QString, config);
    QFETCH(QStringList, extraArgs);
    QFETCH(QSize, size);
    QFETCH(QStringList, expectedLines);
    QFETCH(QStringList, absentTexts);

    // The row name becomes the file name, so rows sharing the directory do not overwrite or reread
    // each other's picture.
    const QString shot =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".png");
    // The demo ends on its own event: the picture written.
    QStringList args{"--screenshot", shot, "--after", "500", "--exit-on-screenshot"};
    if (!config.isEmpty()) {
      const QString file = m_dir.filePath("config.json");
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(config.toUtf8());
      // Closing flushes the buffered text to disk before the child process opens the file.
      out.close();
      args << "--config" << file;
    }
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child alone, which then draws its window without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    demo.setProcessEnvironment(env);
    demo.start(program(), args + extraArgs);
    // The limit is 30 seconds, against the 500 passed to --after. A program that could not be
    // started fails here too.
    QVERIFY2(demo.waitForFinished(30000), "ekyc-demo did not exit");
    const QString out = QString::fromUtf8(demo.readAllStandardOutput());
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);

    QVERIFY2(out.contains("SCREENSHOT " + shot), qPrintable(out));
    const QStringList lines = out.split('\n');
    int from = 0;
    for (const QString& expected : expectedLines) {  // in this order
      int at = from;
      while (at < lines.size() && !lines[at].startsWith(expected)) ++at;
      QVERIFY2(at < lines.size(), qPrintable("missing \"" + expected + "\" in:\n" + out));
      from = at + 1;
    }
    // The sandbox line comes whenever the service is up, so it is looked for anywhere.
    if (!extraArgs.contains("--no-sandbox"))
      QVERIFY2(out.contains("SANDBOX https://127.0.0.1:"), qPrintable(out));
    // Searched in the whole output and not just at line starts, which is stricter than the
    // matching above.
    for (const QString& absent : absentTexts) QVERIFY2(!out.contains(absent), qPrintable(out));

    QImage image(shot);
    QVERIFY(!image.isNull());
    // QImage counts pixels, so the picture equals the window size only when drawn at scale 1, as
    // the next check confirms.
    QCOMPARE(image.size(), size);
    QCOMPARE(image.devicePixelRatio(), 1.0);
  }
};

// The test needs no window of its own, so a core application is enough; QImage loads files without
// a GUI application.
QTEST_GUILESS_MAIN(DemoTest)
#include "tst_demo.moc"
