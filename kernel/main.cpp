/*
 * Turns the command line into options, starts a KernelServer and runs the event loop until SIGTERM
 * or SIGINT. The exit status is 2 for unusable arguments and 1 when start-up fails.
 */
#include "kernel_options.h"
#include "kernel_server.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = { -1, -1 };

// A signal handler may call only async-signal-safe functions. write() is one, Qt's functions are
// not, so the byte wakes the notifier in main(), which calls quit().
void onSignal(int)
{
    const char byte = 1;
    (void)!::write(signalPipe[0], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    // Files the kernel creates (database, secret) are for its own user only.
    ::umask(077);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-kernel"));

    const ParsedOptions parsed = parseKernelOptions(app.arguments());
    if (parsed.helpShown) {
        std::fputs(kernelHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "orvane-kernel: %s\n(see --help)\n", parsed.error.toLocal8Bit().constData());
        return 2;
    }

    // SIGTERM and SIGINT end the event loop through a socket pair, so shutdown runs normally.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        std::perror("orvane-kernel: socketpair");
        return 1;
    }
    QSocketNotifier notifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        (void)!::read(signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    // Installed after the socket pair exists, so onSignal() has a valid descriptor. A signal
    // during start() leaves its byte waiting until exec() runs.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Without this, writing to a connection the peer has closed could kill the process instead of
    // returning an error.
    std::signal(SIGPIPE, SIG_IGN);

    KernelServer server(*parsed.options);
    QUrl url;
    try {
        url = server.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane-kernel: %s\n", e.what());
        return 1;
    }
    std::printf("orvane-kernel listening on %s\n", url.toString().toUtf8().constData());
    // Output to a pipe is buffered, so a parent process waiting for this line would not see it
    // yet.
    std::fflush(stdout);

    const int rc = app.exec();
    server.stop();
    return rc;
}
