/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a pipe. The handler writes the
 * signal's number as one byte into the pipe's non-blocking write end. A QSocketNotifier on the
 * read end wakes the event loop, and readPipe drains the pipe and emits received. The pipe, the
 * signal list and the handlers found at install time are file-level statics shared by the handler
 * and the object. The constructor installs the handlers; the first delivered byte or the
 * destructor puts the earlier ones back.
 */
#include "quit_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelu {

#ifdef Q_OS_UNIX
namespace {
constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[std::size(SIGNALS)];

void onSignal(int sig)
{
    // write may change errno, and the interrupted code may be about to read it, so the handler
    // hands it back unchanged.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1); // a full pipe already holds one
    errno = saved;
}
} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    Q_ASSERT(g_pipe[0] < 0);
    // If no pipe can be made, nothing is installed and m_installed stays false, so restoreDefaults
    // does nothing.
    if (::pipe(g_pipe) != 0) return;
    // A non-blocking write end keeps the handler from ever blocking on a full pipe. A non-blocking
    // read end lets readPipe's loop stop when the pipe is empty. Close-on-exec keeps started child
    // processes from inheriting the pipe.
    for (const int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(SIGNALS); ++i) {
        ::sigaction(SIGNALS[i], nullptr, &g_previous[i]);
        // A signal the program was started to ignore (nohup) stays ignored.
        if (g_previous[i].sa_handler != SIG_IGN) ::sigaction(SIGNALS[i], &sa, nullptr);
    }
    m_installed = true;
}

QuitSignals::~QuitSignals()
{
    // The handlers go back before the pipe is closed, so a late signal cannot write to a closed
    // descriptor.
    restoreDefaults();
    delete m_notifier;
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void QuitSignals::restoreDefaults()
{
    if (!m_installed) return;
    m_installed = false;
    for (std::size_t i = 0; i < std::size(SIGNALS); ++i)
        ::sigaction(SIGNALS[i], &g_previous[i], nullptr);
}

void QuitSignals::readPipe()
{
    unsigned char byte = 0;
    int last = 0;
    // Several signals that arrive before the loop runs become one emission, carrying the last
    // number.
    while (::read(g_pipe[0], &byte, 1) == 1)
        last = byte;
    // Signal numbers are never 0, so 0 means no byte was read.
    if (last == 0) return;
    // Restored before emitting, so a second signal during the shutdown takes its earlier action at
    // once.
    restoreDefaults();
    emit received(last);
}
#else
QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::readPipe() {}
void QuitSignals::restoreDefaults() {}
#endif

} // namespace kelu
