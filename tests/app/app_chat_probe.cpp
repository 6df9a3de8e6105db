// The app, started exactly as main starts it, used like a person would use it:
//   ORVANE_PROBE_PHASE=first   agree to the policies, sign in, start a conversation
//                              from the list, send a message, wait for the whole
//                              answer, close the window;
//   ORVANE_PROBE_PHASE=again   start again, reopen that conversation from the list
//                              and close the window.
// Each phase prints the conversation's rows as "[probe] row ..." lines so the test
// that runs it can compare what was streamed with what came back after a restart.
#include "app/app_main.h"
#include "app/app_script.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QTimer>

namespace {

using namespace app_script;

std::vector<Step> firstPhase(QQuickWindow* w)
{
    std::vector<Step> steps = signInSteps(w);
    for (Step& step : newConversationSteps(w, QStringLiteral("#tools")))
        steps.push_back(std::move(step));
    steps.push_back({ "answer finished", [w] { return answerFinished(w); },
        [w] {
            for (const QString& row : describeRows(rowsOf(w)))
                say("row " + row);
            closeWindow(w);
        },
        60000 });
    return steps;
}

std::vector<Step> againPhase(QQuickWindow* w)
{
    auto onList = [w] { return findItem(w->contentItem(), "sessionTile") && shown(w, "sessionTile"); };
    std::vector<Step> steps;
    // Signed in from the stored sign-in, or asked again when the app keeps none.
    steps.push_back({ "back at the list or the sign-in",
        [w, onList] { return onList() || shown(w, "loginSubmit"); },
        [w] { say(shown(w, "loginSubmit") ? "signed out after the restart" : "still signed in after the restart"); } });
    steps.push_back({ "signing in when asked",
        [] { return true; },
        [w] {
            if (!shown(w, "loginSubmit"))
                return;
            type(w, shown(w, "loginPassword"), qEnvironmentVariable("ORVANE_PROBE_PASSWORD"));
            click(w, shown(w, "loginSubmit"));
        } });
    steps.push_back({ "reopening the conversation from the list", onList,
        [w] {
            QQuickItem* title = findItem(w->contentItem(), "sessionTileTitle");
            say("list shows " + (title ? title->property("text").toString() : QStringLiteral("no title")));
            click(w, shown(w, "sessionTile"));
        } });
    steps.push_back({ "conversation loaded", [w] { return answerFinished(w); },
        [w] {
            for (const QString& row : describeRows(rowsOf(w)))
                say("row " + row);
            closeWindow(w);
        } });
    return steps;
}

} // namespace

int main(int argc, char* argv[])
{
    const int status = runOrvaneApp(argc, argv, [](QQmlApplicationEngine& engine) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        const QString phase = qEnvironmentVariable("ORVANE_PROBE_PHASE");
        if (phase == QLatin1String("first"))
            new Script(firstPhase(window));
        else if (phase == QLatin1String("again"))
            new Script(againPhase(window));
        else {
            say("ORVANE_PROBE_PHASE must be first or again");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(2); });
        }
    });
    say(QStringLiteral("app ended with %1").arg(status));
    return status;
}
