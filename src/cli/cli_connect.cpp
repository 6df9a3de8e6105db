/*
 * Brings a command-line run online in two steps: sign in, then open the live channel with the
 * token that left behind. Both are coroutines that poll in 10 ms sleeps, leaving the event loop
 * free to make the progress they wait for. Failures leave as CliFailure.
 */
#include "cli/cli_connect.h"

#include "auth/application/auth_controller.h"
#include "cli/cli_format.h"
#include "transport/application/live_transport.h"

#include <QCoroTimer>
#include <QElapsedTimer>

using namespace std::chrono_literals;

// The controller is held by reference and must outlive the task. The wait is at most 1000 sleeps
// of 10 ms, about ten seconds; after that the login is tried even if booting has not ended.
QCoro::Task<void> cliSignIn(AuthController& auth, QString email, QString password)
{
    // The start hook restores a stored session first; with nothing stored it ends signed out.
    for (int i = 0; auth.booting() && i < 1000; ++i)
        co_await QCoro::sleepFor(10ms);
    const bool ok = co_await auth.login(email, password, false);
    // Done before the result is looked at, so a refused login blanks this copy too.
    password.fill(QLatin1Char(' '));
    if (!ok) {
        if (auth.pendingDeletion())
            throw CliFailure(QStringLiteral("sign-in failed: this account is scheduled for deletion"));
        const QString why = auth.errorText();
        throw CliFailure(QStringLiteral("sign-in failed: ") + (why.isEmpty() ? QStringLiteral("unknown error") : oneLine(why)));
    }
}

QCoro::Task<void> cliConnectLive(HeadlessServices services, int timeoutMs)
{
    const std::optional<QString> token = services.auth->currentToken();
    if (!token)
        throw CliFailure(QStringLiteral("not signed in"));
    co_await services.transport->connect(*token);
    // Started after connect() has returned, so the time spent in that call does not count against
    // the limit.
    QElapsedTimer clock;
    clock.start();
    while (services.transport->state() != LiveState::authed) {
        // An error state ends the wait at once; other states just use up the time.
        if (services.transport->state() == LiveState::error) {
            const QString error = services.transport->lastError().value_or(QStringLiteral("unknown error"));
            throw CliFailure(error == QLatin1String("invalid_token_refused")
                    ? QStringLiteral("the live connection failed: the server refuses the refreshed access token")
                    : QStringLiteral("the live connection failed: ") + error);
        }
        if (clock.elapsed() > timeoutMs) {
            // Say what the server did, when it said anything.
            const std::optional<QString> what = services.transport->lastDisconnect();
            // Whole seconds: 1500 ms is reported as 1 s.
            throw CliFailure(QStringLiteral("the live connection was not accepted within %1 s").arg(timeoutMs / 1000)
                + (what ? QStringLiteral(": ") + *what : QString()));
        }
        co_await QCoro::sleepFor(10ms);
    }
}
