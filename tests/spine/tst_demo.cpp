// ekyc-demo as a person runs it, headless: the configuration it hands over, the screenshot of
// its window, its exit, the options it refuses, and the sandbox that ends with it.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The processes whose parent is `parent`, by their command line (arguments split).
QList<QPair<qint64, QStringList>> childrenOf(qint64 parent) {
  QList<QPair<qint64, QStringList>> out;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    // /proc also holds folders that are not processes; only names that are numbers are process
    // ids.
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process may end between the listing and this open, so a file that cannot be opened means
    // skipping the entry, not failing.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    // The second field of stat is the command name in parentheses, which may itself hold spaces or
    // parentheses, so the split starts after the last one. "12 (my app) S 7 ..." leaves "S 7 ...",
    // where field 0 is the state and field 1 the parent's id.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2 || fields[1].toLongLong() != parent) continue;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    QStringList args;
    // The arguments in cmdline are each ended by a zero byte, so the split leaves an empty piece
    // at the end. Empty arguments are dropped along with it.
    for (const QByteArray& arg : cmdline.readAll().split('\0'))
      if (!arg.isEmpty()) args << QString::fromLocal8Bit(arg);
    out.append({pid, args});
  }
  return out;
}

// Gone, or a zombie that no one has collected yet: either way it serves nothing.
bool processEnded(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  // The state is the first character after the command name: "12 (my app) Z 7" gives "Z", a
  // zombie.
  return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

}  // namespace

// Each test starts the real ekyc-demo as a child process and judges it from outside, by its
// output, exit status, files and, for the sandbox, the process table. Nothing of the demo is
// linked in, so the texts compared here must match what the program prints.
class DemoTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;

  // The folder with the built programs comes from the environment, so EKYC_BIN_DIR must be set
  // before the test runs.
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

    // Only the beginnings of the lines, in the order in which they are logged, so the row holds
    // whatever values the default configuration has.
    const QStringList eightFields{
        "    _logo = ",         "    _color = ",      "    _deviceType = ", "    _partnerCode = ",
        "    _referralCode = ", "    _campaignId = ", "    _logoRatio = ",  "    _env = "};
    QTest::newRow("default host with its sandbox")
        << "" << QStringList{} << QSize(390, 844)
        << QStringList{"EKYC SET-CONFIG start version 1.0.4", "SET-CONFIG"} + eightFields
        << QStringList{};
    QTest::newRow("config file, other size, no sandbox")
        << R"({"color": "#0000FF", "env": "pilot", "logo_ratio": 2.5, "logo": "https://127.0.0.1:1/logo.png"})"
        << QStringList{"--size", "360x640", "--no-sandbox"} << QSize(360, 640)
        << QStringList{"EKYC SET-CONFIG start version 1.0.4", "    _color = #0000FF;",
                       "    _logoRatio = 2.5;", "    _env = pilot;"}
        << QStringList{"SANDBOX"};
    // The reply is logged as received, then refused as a whole, so the output must not show even
    // the first field of the configuration log.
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

    // The row's name becomes the file name, with spaces turned into underscores, so each row looks
    // at its own picture and not at one left by an earlier row.
    const QString shot =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".png");
    // The demo ends on its own event: the picture written.
    QStringList args{"--screenshot", shot, "--after", "500", "--exit-on-screenshot"};
    if (!config.isEmpty()) {
      const QString file = m_dir.filePath("config.json");
      QFile out(file);
      // The rows share one config.json, and Truncate removes the longer text of an earlier row.
      // The file is closed before the demo starts, so its content is fully written when the demo
      // reads it.
      QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(config.toUtf8());
      out.close();
      args << "--config" << file;
    }
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform draws into memory, so the demo needs no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    demo.setProcessEnvironment(env);
    demo.start(program(), args + extraArgs);
    QVERIFY2(demo.waitForFinished(30000), "ekyc-demo did not exit");
    const QString out = QString::fromUtf8(demo.readAllStandardOutput());
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(demo.exitCode(), 0);

    QVERIFY2(out.contains("SCREENSHOT " + shot), qPrintable(out));
    const QStringList lines = out.split('\n');
    int from = 0;
    for (const QString& expected : expectedLines) {  // in this order
      // Each search starts after the line found last, so the expected lines must come in order,
      // though others may stand between them. startsWith keeps "SET-CONFIG" from matching the line
      // that begins with "EKYC SET-CONFIG".
      int at = from;
      while (at < lines.size() && !lines[at].startsWith(expected)) ++at;
      QVERIFY2(at < lines.size(), qPrintable("missing \"" + expected + "\" in:\n" + out));
      from = at + 1;
    }
    // The sandbox line comes whenever the service is up, so it is looked for anywhere.
    if (!extraArgs.contains("--no-sandbox"))
      QVERIFY2(out.contains("SANDBOX https://127.0.0.1:"), qPrintable(out));
    for (const QString& absent : absentTexts) QVERIFY2(!out.contains(absent), qPrintable(out));

    QImage image(shot);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    // With a ratio of 1.0 the picture's pixels equal the window size asked for, which the size
    // check above relies on.
    QCOMPARE(image.devicePixelRatio(), 1.0);
  }

  // A value that cannot be used is refused at once, with the option and the reason, status 2.
  void refusedOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative exit time")
        << QStringList{"--exit-after", "-5"} << "--exit-after takes a whole number of milliseconds";
    QTest::newRow("screenshot delay not a number")
        << QStringList{"--screenshot", "x.png", "--after", "xyz"}
        << "--after takes a whole number of milliseconds (0 or more), not \"xyz\"";
    QTest::newRow("inset not a number")
        << QStringList{"--bottom-inset", "wide"} << "--bottom-inset takes a number of pixels";
    // The text has the right form, but a width of 0 is refused with the same message as a
    // malformed size.
    QTest::newRow("size") << QStringList{"--size", "0x844"} << "--size takes WxH";
    QTest::newRow("platform") << QStringList{"--platform", "web"}
                              << "--platform takes ios or android";
    QTest::newRow("CA without a service")
        << QStringList{"--ca-file", "ca.pem"} << "--ca-file goes with --base-url";
    // Only the option's name is looked for, so the wording around it may vary.
    QTest::newRow("unknown option") << QStringList{"--no-such-option"} << "no-such-option";
  }

  void refusedOptions() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    demo.setProcessEnvironment(env);
    // No sandbox is started, so the options under test are the only thing that can make the demo
    // fail.
    demo.start(program(), QStringList{"--no-sandbox"} + args);
    QVERIFY2(demo.waitForFinished(30000), "ekyc-demo did not exit");
    const QString err = QString::fromUtf8(demo.readAllStandardError());
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(demo.exitCode() != 0, qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
  }

  // However the demo ends, its sandbox ends too, and the sandbox's state folder (the CA key)
  // is not left behind: it is gone as soon as the sandbox listens.
  void sandboxEndsWithTheDemo_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    // SIGKILL cannot be caught, so the demo gets no chance to clean up; the sandbox must end
    // without the demo's help.
    QTest::newRow("SIGKILL") << int(SIGKILL);
  }

  void sandboxEndsWithTheDemo() {
    QFETCH(int, signal);
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    demo.setProcessEnvironment(env);
    demo.start(program());
    QVERIFY(demo.waitForStarted());
    QString out;
    QElapsedTimer waited;
    waited.start();
    // Ends when the sandbox has reported its address, after 30 seconds, or when the demo has
    // stopped. The output is gathered across reads because the line may arrive in pieces.
    while (!out.contains("SANDBOX https://") && waited.elapsed() < 30000 &&
           demo.state() == QProcess::Running) {
      demo.waitForReadyRead(1000);
      out += QString::fromUtf8(demo.readAllStandardOutput());
    }
    QVERIFY2(out.contains("SANDBOX https://"), qPrintable(out));
    // Must be read while the demo lives: once it is dead, the system gives its children another
    // parent and they can no longer be found through its id.
    const auto children = childrenOf(demo.processId());
    qint64 sandbox = 0;
    QString stateDir;
    for (const auto& [pid, args] : children)
      if (args.value(0).endsWith("/ekyc-sandbox")) {
        sandbox = pid;
        // The folder's path is the argument that follows --state-dir on the sandbox's command
        // line.
        stateDir = args.value(args.indexOf("--state-dir") + 1);
      }
    QVERIFY2(sandbox > 0, "no ekyc-sandbox below the demo");
    QVERIFY(!stateDir.isEmpty());
    QVERIFY2(!QFileInfo::exists(stateDir), qPrintable(stateDir + " is still there"));

    QVERIFY(::kill(pid_t(demo.processId()), signal) == 0);
    QVERIFY2(demo.waitForFinished(30000), "ekyc-demo did not end");
    // QProcess reports death by a signal as CrashExit. A demo that caught SIGTERM and then exited
    // in the ordinary way would give NormalExit and fail here.
    QCOMPARE(demo.exitStatus(), QProcess::CrashExit);  // it dies of the signal
    // The sandbox is the demo's child and not the test's, so it cannot be waited for directly; its
    // state is polled for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(processEnded(sandbox), 10000);
    QVERIFY(!QFileInfo::exists(stateDir));
  }
};

// The windows belong to the demo's process, and QImage needs no GUI application, so a core
// application is enough for the test itself.
QTEST_GUILESS_MAIN(DemoTest)
#include "tst_demo.moc"
