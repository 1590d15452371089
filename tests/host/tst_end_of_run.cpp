#include "host/backup_service.h"
#include "host/end_of_run.h"
#include "host/main_window.h"
#include "host/single_instance.h"
#include "model/json.h"
#include "store/persistence.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSessionManager>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace kelu;

namespace {
const QString KEY = QStringLiteral("kelu_ventas");

// A list big enough that writing it takes a moment on the store's thread.
std::string bigList()
{
    std::string s = "[";
    for (int i = 0; i < 20000; ++i)
        s += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + ",\"total\":12.5}";
    return s + "]";
}

QStringList backupFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("kelu-comida-*.json")}, QDir::Files, QDir::Name);
}

// What the newest backup holds under KEY; empty when there is none.
std::string newestBackupValue(const QString& folder)
{
    const QStringList files = backupFiles(folder);
    if (files.isEmpty()) return {};
    QFile f(folder + QLatin1Char('/') + files.last());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    const Json j = parseJson(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!j.is_object() || !j.contains("data") || !j["data"].contains(toStd(KEY))) return {};
    return j["data"][toStd(KEY)].get<std::string>();
}

// The program's start and end as main() wires them, on a data folder of its own: a list is
// written and, before that write has been waited for, the run ends as mode says.
int runFixture(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const QString mode = QString::fromLatin1(argv[3]);
    SingleInstance instance(dir);
    if (!instance.acquired()) return 3;
    Persistence persistence(dir + QStringLiteral("/kelu.db"),
                            std::make_shared<const BackupService>(dir + QStringLiteral("/copias")));
    MainWindow window;
    QuitSignals quitSignals;
    EndOfRun end(persistence, window, quitSignals);
    window.show();
    persistence.store().setText(KEY, bigList());
    if (mode == QLatin1String("close"))
        QTimer::singleShot(0, &window, &QWidget::close);
    else if (mode == QLatin1String("exit")) // the application ends without its window closing
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    else // a signal is on its way
        QTimer::singleShot(0, &app, [] {
            std::puts("ready");
            std::fflush(stdout);
        });
    return app.exec();
}
} // namespace

class TstEndOfRun : public QObject
{
    Q_OBJECT
  private slots:
    void everyNormalEndTakesLastBackup_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addRow("window closed") << "close";
        QTest::addRow("application quits") << "exit";
#ifdef Q_OS_UNIX
        QTest::addRow("SIGTERM") << QString::number(SIGTERM);
        QTest::addRow("SIGINT") << QString::number(SIGINT);
        QTest::addRow("SIGHUP") << QString::number(SIGHUP);
#endif
    }

    // The last backup holds the latest write, the write itself is in the store, and the lock
    // file is gone, whichever way the run ended.
    void everyNormalEndTakesLastBackup()
    {
        QFETCH(QString, mode);
        QTemporaryDir tmp;
        QProcess fixture;
        fixture.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fixture.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--fixture"), tmp.path(), mode});
        QVERIFY(fixture.waitForStarted());
        bool isSignal = false;
        const int sig = mode.toInt(&isSignal);
        if (isSignal) {
#ifdef Q_OS_UNIX
            while (!fixture.canReadLine())
                QVERIFY2(fixture.waitForReadyRead(60000), "the fixture never started its event loop");
            QCOMPARE(fixture.readLine().trimmed(), QByteArray("ready"));
            QCOMPARE(::kill(static_cast<pid_t>(fixture.processId()), sig), 0);
#endif
        }
        QVERIFY(fixture.waitForFinished(60000));
        QCOMPARE(fixture.exitStatus(), QProcess::NormalExit);
        QCOMPARE(fixture.exitCode(), 0);

        const std::string want = bigList();
        QVERIFY(newestBackupValue(tmp.filePath(QStringLiteral("copias"))) == want);
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("kelu.lock"))));
        Store reopened(tmp.filePath(QStringLiteral("kelu.db")));
        QVERIFY(reopened.text(KEY) == want);
    }

    // At a Windows shutdown or log-off Qt asks for the session's data and may then end the
    // program without closing its window: the backup is taken right there.
    void sessionEndTakesLastBackup()
    {
        auto* manager = qApp->findChild<QSessionManager*>();
        if (!manager) QSKIP("this Qt has no session manager");
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(QStringLiteral("copias"));
        Persistence persistence(tmp.filePath(QStringLiteral("kelu.db")),
                                std::make_shared<const BackupService>(folder));
        MainWindow window;
        QuitSignals quitSignals;
        EndOfRun end(persistence, window, quitSignals);
        persistence.store().setText(KEY, bigList());
        emit qApp->commitDataRequest(*manager);
        // Taken before the request returns: nothing is left for an event loop that may not run again.
        QVERIFY(newestBackupValue(folder) == bigList());
        QVERIFY(!end.quitting());
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--fixture") == 0) return runFixture(argc, argv);
    QApplication app(argc, argv);
    TstEndOfRun test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_end_of_run.moc"
