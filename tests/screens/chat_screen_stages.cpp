/*
 * Drives a live chat conversation into a named state so that a screenshot can show it.
 * registerChatScreenServices() has to run first, as it fills the pointers the rest relies on.
 * stageChat() connects, sends a prompt in a new session, waits for a condition on that session and
 * publishes its id through ChatShotState. Stages that pass quickly are frozen by stopping the
 * kernel process until unstageChat() resumes it, so the two calls belong in pairs. Waiting runs
 * nested event loops, which keep network replies and timers going.
 */
#include "chat_screen_stages.h"

#include "auth/application/auth_controller.h"
#include "chat/application/chat_bindings.h"
#include "chat/application/chat_controller.h"
#include "chat/application/live_transport_chat_adapter.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/registry/service_registry.h"
#include "support/wait_for.h"
#include "transport/application/live_transport.h"
#include "transport/application/transport_bindings.h"

#include <QBuffer>
#include <cstdio>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QTimer>
#include <functional>
#include <signal.h>

namespace {

// These three are set by registerChatScreenServices() and dereferenced without a check, so that
// call must come before any stageChat().
AuthController* s_auth = nullptr;
LiveTransport* s_transport = nullptr;
ChatShotState* s_shot = nullptr;
// 0 means that no process is held.
qint64 s_heldPid = 0;

// Only a positive pid is signalled, since kill() takes 0 and negative numbers as process groups.
// The pid is kept only if the stop succeeded, so unstageChat() resumes nothing that was not
// stopped here.
void hold(qint64 pid)
{
    if (pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0)
        s_heldPid = pid;
}

const SessionState* open();

// Like waitUntil, but checks on every change of the open conversation too, and
// holds the kernel the moment the conversation gets there: a tool call lasts a
// few tens of milliseconds.
bool reach(const std::function<bool()>& done, qint64 pid, int timeoutMs = 30000)
{
    // Besides waiting, the loop is the context object of the connections and the timer below. They
    // end with it when the function returns, so check is not called once the locals it refers to
    // are gone.
    QEventLoop loop;
    bool reached = false;
    const auto check = [&] {
        // More changes can arrive after success and before the loop has ended; the flag keeps them
        // from stopping the kernel a second time.
        if (!reached && done()) {
            reached = true;
            hold(pid);
            loop.quit();
        }
    };
    // The signals of this one session are watched, so send() must already have opened it; with no
    // open session the wait fails at once.
    const SessionState* state = open();
    if (!state)
        return false;
    QObject::connect(state->messages(), &MessageListModel::changed, &loop, check);
    QObject::connect(state->todos(), &JsonListModel::dataChanged, &loop, check);
    QObject::connect(state->todos(), &JsonListModel::countChanged, &loop, check);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The condition may hold already, in which case no further signal need come.
    check();
    // A quit() before exec() has no effect, so entering the loop after an immediate success would
    // wait for the whole timeout.
    if (!reached)
        loop.exec();
    return reached;
}

// Polls about every 20 ms and lets events run in between. The condition is tried before the clock
// is looked at, so it is checked at least once even with a timeout of 0.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

ChatController& chat() { return ServiceRegistry::instance().find<ChatController>(); }

// Looked up afresh on each call, so conditions follow the active session. Callers test the result
// for null.
const SessionState* open()
{
    return chat().session(chat().activeSessionId().value_or(QString()));
}

// False without an open session or with an empty one, so the test can count on having a message.
bool lastIs(const std::function<bool(const ChatMessage&)>& test)
{
    const SessionState* s = open();
    return s && !s->messages()->isEmpty() && test(*s->messages()->last());
}

bool anyIs(const std::function<bool(const ChatMessage&)>& test)
{
    const SessionState* s = open();
    if (!s)
        return false;
    for (const ChatMessagePtr& m : s->messages()->list())
        if (test(*m))
            return true;
    return false;
}

// Keeps a connection that an earlier stage left authenticated. Otherwise it needs a current token,
// so it fails when nobody is signed in, and then gives the transport 8 seconds to reach the authed
// state.
bool connected()
{
    if (s_transport->state() == LiveState::authed)
        return true;
    const std::optional<QString> token = s_auth->currentToken();
    if (!token)
        return false;
    s_transport->connect(*token);
    return waitUntil([] { return s_transport->state() == LiveState::authed; }, 8000);
}

// A small picture to attach: a diagonal gradient with a ring.
ImageAttachment samplePicture()
{
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 480, 320);
    g.setColorAt(0, QColor(0x3B, 0x6F, 0xE0));
    g.setColorAt(1, QColor(0xE0, 0x7A, 0x3B));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 10));
    // With radius 90 around the centre, the ring runs from 150 to 330 across and from 70 to 250
    // down, before the width of the pen.
    p.drawEllipse(QPoint(240, 160), 90, 90);
    // Ended by hand because the image is read below while the painter is still in scope.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return ImageAttachment { QStringLiteral("image/jpeg"), QString::fromLatin1(bytes.toBase64()) };
}

// A new session for each stage keeps messages of an earlier one from satisfying anyIs() or
// lastIs().
bool send(const QString& text, const std::optional<ImageAttachment>& image = std::nullopt)
{
    chat().startNewSession();
    chat().sendUserMessage(text, image);
    return true;
}

// Tells only that streaming is over within 30 seconds, not that the answer succeeded.
bool finished() { return waitUntil([] { return !chat().isStreaming(); }, 30000); }

} // namespace

void registerChatScreenServices(std::shared_ptr<PreferencesStore> prefs, KernelApiHttpClient& http, AuthController& auth,
    const QString& serverUrl)
{
    s_auth = &auth;
    LiveTransport& transport = TransportBindings::registerServices(KernelApiConfig(serverUrl));
    s_transport = &transport;
    // Any outcome other than RefreshOk is passed on as a transient error, whatever its cause.
    transport.setRefreshAccess([]() -> QCoro::Task<LiveRefreshOutcome> {
        const RefreshOutcome outcome = co_await s_auth->refreshAccessToken();
        if (const auto* ok = std::get_if<RefreshOk>(&outcome))
            co_return LiveRefreshOutcome::ok(ok->accessToken);
        co_return LiveRefreshOutcome::transientError();
    });
    ChatBindings::Dependencies deps;
    deps.http = &http;
    deps.prefs = prefs;
    deps.transport = std::make_shared<LiveTransportChatAdapter>(transport);
    deps.mcpStatus = [](const McpStatusEvent&) { };
    // The same refresh in the form the chat engine takes: a token, or nullopt for any failure.
    deps.refreshAccessToken = []() -> QCoro::Task<std::optional<QString>> {
        const RefreshOutcome outcome = co_await s_auth->refreshAccessToken();
        if (const auto* ok = std::get_if<RefreshOk>(&outcome))
            co_return ok->accessToken;
        co_return std::nullopt;
    };
    // Locale names such as zh_CN and zh_TW give "zh"; all others give "en".
    deps.replyLanguage = [] { return std::optional<QString>(QLocale().name().startsWith(QLatin1String("zh")) ? "zh" : "en"); };
    ChatBindings::registerServices(std::move(deps));
    // Kept until the process ends, since QML uses this very instance and stageChat() writes to it.
    s_shot = new ChatShotState;
    qmlRegisterSingletonInstance("Orvane.Screens", 1, 0, "ChatShot", s_shot);
}

bool stageChat(const QString& stage, qint64 kernelPid)
{
    s_shot->stage = stage;
    s_shot->sessionId.clear();
    if (stage.isEmpty())
        return true;
    if (!connected())
        return false;
    bool ok = false;
    if (stage == QLatin1String("streaming")) {
        send(QStringLiteral("How does the stream reach the page?"));
        // Wants more than 120 characters while the answer is still streaming, so the shot has text
        // in it and the kernel stops mid-answer.
        ok = reach([] {
            return lastIs([](const ChatMessage& m) {
                return m.role == MessageRole::assistant && m.streaming && m.text.size() > 120;
            });
        }, kernelPid);
    } else if (stage == QLatin1String("tools-live")) {
        send(QStringLiteral("#tools"));
        // A tool call is followed by the empty answer placeholder, so look at every entry.
        ok = reach([] {
            return anyIs([](const ChatMessage& m) {
                return m.role == MessageRole::tool && m.toolName == QStringLiteral("Grep") && !m.toolCompleted && !m.toolErrored;
            });
        }, kernelPid);
    } else if (stage == QLatin1String("tools-done") || stage == QLatin1String("tools-failed")) {
        // Both stages hold the same conversation; they differ only in the stage name that QML
        // reads. The same goes for "image" and "image-full" below.
        send(QStringLiteral("#tools"));
        ok = finished();
    } else if (stage == QLatin1String("verify")) {
        send(QStringLiteral("#revise"));
        // The verdict alone is not enough: the last message must be an answer of more than 20
        // characters, which means that text has followed the verdict.
        ok = reach([] {
            return anyIs([](const ChatMessage& m) { return m.role == MessageRole::verify && m.verdictAction == QStringLiteral("revise"); })
                && lastIs([](const ChatMessage& m) { return m.role == MessageRole::assistant && m.text.size() > 20; });
        }, kernelPid);
    } else if (stage == QLatin1String("cancelled")) {
        send(QStringLiteral("#long 48"));
        // Uses waitUntil() and not reach(), because a stopped kernel could not take the cancel
        // that follows.
        ok = waitUntil([] {
            return lastIs([](const ChatMessage& m) { return m.role == MessageRole::assistant && m.text.size() > 400; });
        }, 30000);
        chat().cancel();
        ok = ok && finished();
    } else if (stage == QLatin1String("image") || stage == QLatin1String("image-full")) {
        send(QStringLiteral("What is in this picture?"), samplePicture());
        ok = finished();
    } else if (stage == QLatin1String("todo")) {
        send(QStringLiteral("#todo"));
        ok = reach([] {
            const SessionState* s = open();
            // The count is tested first because at(1) needs a second item. The stage is ready when
            // there are at least three items and the second is in progress.
            return s && s->todos()->count() >= 3 && s->todos()->at(1).value("status", "") == "in_progress";
        }, kernelPid);
    } else if (stage == QLatin1String("chart") || stage == QLatin1String("app")) {
        send(stage == QLatin1String("chart") ? QStringLiteral("#chart") : QStringLiteral("#app"));
        // Any name that begins with "composer" lands in the next branch and gets the same short
        // conversation; QML can tell the variants apart by the stage name.
        ok = finished();
    } else if (stage.startsWith(QLatin1String("composer"))) {
        send(QStringLiteral("Hello"));
        ok = finished();
    } else if (stage == QLatin1String("permission")) {
        send(QStringLiteral("#permission"));
        ok = reach([] {
            const SessionState* s = open();
            return s && s->activePermissionRequest().has_value();
        }, kernelPid);
    } else if (stage == QLatin1String("question")) {
        send(QStringLiteral("#question"));
        ok = reach([] {
            const SessionState* s = open();
            return s && s->activeQuestionRequest().has_value();
        }, kernelPid);
    } else if (stage == QLatin1String("reconnecting")) {
        send(QStringLiteral("Hello"));
        ok = finished();
        // A closed socket shows the banner until the next stage connects again.
        waitForTask(s_transport->close());
        ok = ok && s_transport->state() == LiveState::closed;
    }
    // Reached by failed stages too. An unknown name sends nothing, leaves ok false and publishes
    // whichever session is active.
    s_shot->sessionId = chat().activeSessionId().value_or(QString());
    // The fields are written directly, which does not notify QML, so bindings see the new stage
    // and session only through this signal.
    emit s_shot->changed();
    std::fprintf(stderr, "[screens] %s: %s, %d entries\n", qPrintable(stage), ok ? "ready" : "not ready",
        open() ? open()->messages()->count() : -1);
    return ok;
}

void unstageChat(const QString& stage)
{
    if (stage.isEmpty())
        return;
    // The kernel must run again before the cancel below; while stopped it can neither take the
    // cancel nor finish its answer.
    if (s_heldPid > 0) {
        ::kill(pid_t(s_heldPid), SIGCONT);
        s_heldPid = 0;
    }
    // Nothing runs on into the next shot.
    if (chat().isStreaming()) {
        // An exception from cancel() is dropped so that the wait for the end of the stream still
        // takes place.
        try {
            chat().cancel();
        } catch (...) {
        }
        finished();
    }
}
