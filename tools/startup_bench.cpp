// Start-up of the real program on a long history. Writes a store of N sales (three years of a busy
// restaurant by default) into a data folder once, then launches the kelu executable on it several
// times, offscreen, and measures for each run:
//   - launch → home screen first painted (the program says so on stdout when KELU_STARTUP_TRACE is
//     set),
//   - launch → every list read (the same trace),
//   - the process's peak resident size while it runs (VmHWM) and its resident size a few seconds
//     after start (VmRSS), and the peak over the whole run including its last backup at exit
//     (ru_maxrss).
//
//   kelu_startup_bench [--kelu PATH] [--runs N] [--sales N] [--data DIR] [--settle MS]

#include "store/persistence.h"
#include "synthetic_history.h"
#include "ui/frame/app_data.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kelu;

namespace {

struct Run
{
    double paintMs = -1;
    double readMs = -1;
    double hwmMb = 0;    // peak while running, read at the settle point
    double rssMb = 0;    // resident at the settle point
    double maxrssMb = 0; // peak over the whole run, exit included
};

QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// The store the program opens in dataHome ($XDG_DATA_HOME/com.kelu.pos/kelu.db), written once.
bool seed(const QString& dataHome, int sales)
{
    const QString dir = dataHome + QStringLiteral("/com.kelu.pos");
    const QString path = dir + QStringLiteral("/kelu.db");
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(dir);
    const QString part = dir + QStringLiteral("/seeding.db");
    for (const char* s : {"", "-wal", "-shm"})
        QFile::remove(part + QLatin1String(s));
    std::fprintf(stderr, "writing %d sales into %s …\n", sales, qPrintable(path));
    const auto h = bench::makeHistory(sales, QDateTime::currentMSecsSinceEpoch());
    {
        Store s(part);
        AppData data(s);
        data.ings.set(h.ings);
        data.platos.set(h.platos);
        data.ventas.set(h.ventas);
        data.compras.set(h.compras);
    }
    return QFile::rename(part, path);
}

// kB figures of /proc/<pid>/status.
double statusMb(pid_t pid, const char* field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

double since(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

Run launch(const QString& kelu, const QString& dataHome, int settleMs)
{
    Run r;
    int out[2];
    if (pipe(out) != 0)
        return r;
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const QByteArray home = QFile::encodeName(dataHome);
        setenv("XDG_DATA_HOME", home.constData(), 1);
        setenv("HOME", home.constData(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const QByteArray runtime = home + "/runtime";
        mkdir(runtime.constData(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
        setenv("KELU_STARTUP_TRACE", "1", 1);
        const QByteArray exe = QFile::encodeName(kelu);
        execl(exe.constData(), exe.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    QByteArray seen;
    // Reads the trace until both marks came or the settle time ran out.
    while (since(clock) < settleMs) {
        pollfd p{out[0], POLLIN, 0};
        const int left = std::max(1, settleMs - static_cast<int>(since(clock)));
        if (poll(&p, 1, left) <= 0)
            continue;
        char buf[512];
        const auto n = read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        seen.append(buf, n);
        if (r.paintMs < 0 && seen.contains("kelu-startup first-paint"))
            r.paintMs = since(clock);
        if (r.readMs < 0 && seen.contains("kelu-startup lists-read"))
            r.readMs = since(clock);
    }
    // The rest of the settle time, so the memory figures are those of a program at rest.
    while (since(clock) < settleMs)
        usleep(20000);
    r.hwmMb = statusMb(pid, "VmHWM:");
    r.rssMb = statusMb(pid, "VmRSS:");
    kill(pid, SIGTERM);
    int status = 0;
    rusage use{};
    while (wait4(pid, &status, 0, &use) < 0 && errno == EINTR) {
    }
    close(out[0]);
    r.maxrssMb = static_cast<double>(use.ru_maxrss) / 1024;
    return r;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const QString kelu = option(args, QStringLiteral("--kelu"),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kelu"));
    const int runs = option(args, QStringLiteral("--runs"), QStringLiteral("5")).toInt();
    const int sales = option(args, QStringLiteral("--sales"), QStringLiteral("220000")).toInt();
    const int settle = option(args, QStringLiteral("--settle"), QStringLiteral("8000")).toInt();
    const QString data = QDir(option(args, QStringLiteral("--data"),
                                     QDir::tempPath() + QStringLiteral("/kelu-startup-%1").arg(sales)))
                             .absolutePath();
    if (!QFileInfo(kelu).isExecutable()) {
        std::fprintf(stderr, "no program at %s (use --kelu PATH)\n", qPrintable(kelu));
        return 2;
    }
    if (!seed(data, sales)) {
        std::fprintf(stderr, "could not write the store in %s\n", qPrintable(data));
        return 2;
    }
    std::printf("%d sales, %s, %d runs, memory read %d ms after launch\n", sales, qPrintable(data), runs, settle);
    std::printf("run  first-paint ms  lists-read ms  peak MB (running)  steady MB  peak MB (with exit)\n");
    std::vector<double> paint, read, hwm, rss, maxrss;
    for (int i = 0; i < runs; ++i) {
        const Run r = launch(kelu, data, settle);
        std::printf("%3d  %14.0f  %13.0f  %17.0f  %9.0f  %19.0f\n", i + 1, r.paintMs, r.readMs, r.hwmMb, r.rssMb,
                    r.maxrssMb);
        std::fflush(stdout);
        paint.push_back(r.paintMs);
        read.push_back(r.readMs);
        hwm.push_back(r.hwmMb);
        rss.push_back(r.rssMb);
        maxrss.push_back(r.maxrssMb);
    }
    auto row = [](const char* name, const std::vector<double>& v, const char* unit) {
        std::printf("%-22s median %6.0f %s   min %6.0f %s\n", name, median(v), unit,
                    *std::min_element(v.begin(), v.end()), unit);
    };
    if (runs > 0) {
        row("launch → first paint", paint, "ms");
        row("launch → lists read", read, "ms");
        row("peak RSS (running)", hwm, "MB");
        row("steady RSS", rss, "MB");
        row("peak RSS (with exit)", maxrss, "MB");
    }
    return 0;
}
