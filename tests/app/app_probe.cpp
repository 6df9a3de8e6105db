// The app, started exactly as main starts it, driven by a test: it opens the policy
// viewer from the consent sheet like a user would, says what the page shows, and
// quits. The test that runs it checks that the app is still there to say it.
#include "app/app_main.h"
#include "app/app_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fprintf(stderr, "[probe] %s\n", qPrintable(line));
    std::fflush(stderr);
}

void click(QQuickWindow* window, QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Polls the window until `step` returns true or the time is up.
void every(int ms, int limitMs, std::function<bool()> step, std::function<void()> timeout)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (step()) {
            timer->deleteLater();
            delete clock;
        } else if (clock->elapsed() > limitMs) {
            timer->deleteLater();
            delete clock;
            timeout();
        }
    });
    timer->start(ms);
}

} // namespace

int main(int argc, char* argv[])
{
    return runOrvaneApp(argc, argv, [](QQmlApplicationEngine& engine) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        const auto fail = [](const char* what) {
            say(what);
            QCoreApplication::exit(3);
        };
        every(100, 20000, [=] {
            QQuickItem* link = findItem(window->contentItem(), "consent-privacy-link");
            if (!link || !link->isVisible() || !window->isExposed())
                return false;
            say("clicking Privacy Policy");
            click(window, link);
            QTimer::singleShot(5000, qApp, [=] {
                QQuickItem* page = findItem(window->contentItem(), "policyViewerPage");
                QQuickItem* fallback = findItem(window->contentItem(), "policyFallback");
                QQuickItem* web = findItem(window->contentItem(), "policyWebView");
                if (!page || !page->isVisible())
                    return fail("no policy page");
                if (fallback && fallback->isVisible()) {
                    QQuickItem* note = findItem(window->contentItem(), "policyRootNote");
                    say(QStringLiteral("policy page: fallback%1").arg(note && note->isVisible() ? " (root note)" : ""));
                } else if (web && web->isVisible() && web->property("loadProgress").toInt() == 100) {
                    say("policy page: web view, title " + web->property("title").toString());
                } else {
                    return fail("policy page: neither drawn nor fallback");
                }
                // For a person to look at: ORVANE_PROBE_SHOT=file.png keeps a picture of the window.
                if (qEnvironmentVariableIsSet("ORVANE_PROBE_SHOT"))
                    window->grabWindow().save(qEnvironmentVariable("ORVANE_PROBE_SHOT"));
                QCoreApplication::exit(0);
            });
            return true;
        }, [=] { fail("no consent sheet"); });
    });
}
