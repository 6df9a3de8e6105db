// The app, started as main starts it, walked through its main screens; on each the
// accessibility tree of the window is searched for controls that take focus but
// have no name. Prints "[probe] unnamed <screen>: <control>" for each such control
// and "[probe] screen <name> <n> controls" for each screen walked.
#include "app/app_main.h"
#include "app/app_script.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QTimer>

namespace {

using namespace app_script;

// Builds one line from the role number, the class name, the object's own name if set, and "in"
// plus the closest named parent. Two controls that agree in all of these give the same text.
QString describe(QAccessibleInterface* iface)
{
    // An interface need not stand for a QObject; then the role number is all there is to print.
    QObject* object = iface->object();
    QStringList parts { QString::number(int(iface->role())) };
    if (object) {
        parts << QString::fromLatin1(object->metaObject()->className());
        if (!object->objectName().isEmpty())
            parts << object->objectName();
        // The nearest named ancestor tells where it sits.
        for (QObject* up = object->parent(); up; up = up->parent()) {
            if (!up->objectName().isEmpty()) {
                parts << QStringLiteral("in ") + up->objectName();
                break;
            }
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Walks the tree depth first, adding to the caller's list and count. The depth limit bounds the
// recursion should the tree be very deep or loop back on itself.
void collect(QAccessibleInterface* iface, QStringList& unnamed, int& focusable, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 400)
        return;
    const QAccessible::State state = iface->state();
    // Returning here drops the whole subtree, so children of a hidden or offscreen node are
    // neither counted nor reported.
    if (state.invisible || state.offscreen)
        return;
    if (state.focusable) {
        ++focusable;
        // A name of nothing but spaces counts as missing. The control has already been counted, so
        // the total covers named and unnamed ones.
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(iface);
    }
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), unnamed, focusable, depth + 1);
}

void walk(QQuickWindow* w, const QString& screen)
{
    QStringList unnamed;
    int focusable = 0;
    // A null interface is tolerated: collect returns at once and the screen is reported with 0
    // controls.
    collect(QAccessible::queryAccessibleInterface(w), unnamed, focusable);
    say(QStringLiteral("screen %1 %2 controls").arg(screen).arg(focusable));
    // Runs after the count is printed. Three alike unnamed delegates in a list raise the count by
    // three but give one line.
    unnamed.removeDuplicates();
    for (const QString& line : unnamed)
        say(QStringLiteral("unnamed %1: %2").arg(screen, line));
}

// The order matters: an action first walks the screen it waited for, then does what brings up the
// next one. Walking after the click could search a screen already on its way out.
std::vector<Step> steps(QQuickWindow* w)
{
    const QString email = qEnvironmentVariable("ORVANE_PROBE_EMAIL");
    const QString password = qEnvironmentVariable("ORVANE_PROBE_PASSWORD");
    std::vector<Step> s;
    s.push_back({ "consent", [w] { return shown(w, "consent-agree-toggle") != nullptr; },
        [w] {
            walk(w, "consent");
            click(w, shown(w, "consent-agree-toggle"));
        } });
    // shown() gives null for a disabled item too, so this waits until the button can really be
    // clicked.
    s.push_back({ "agreeing", [w] { return shown(w, "consent-agree-action") != nullptr; },
        [w] { click(w, shown(w, "consent-agree-action")); } });
    s.push_back({ "sign-in", [w] { return shown(w, "loginEmail") && shown(w, "loginSubmit"); },
        [w, email, password] {
            walk(w, "sign-in");
            type(w, shown(w, "loginEmail"), email);
            type(w, shown(w, "loginPassword"), password);
            click(w, shown(w, "loginSubmit"));
        } });
    s.push_back({ "conversations", [w] { return shown(w, "sessionsStartButton") || shown(w, "sessionsAddButton"); },
        [w] {
            walk(w, "conversations");
            click(w, shown(w, "shellSidebarToggle"));
        } });
    // The click in the step before opened the sidebar. It is walked here and toggled again before
    // a conversation is started.
    s.push_back({ "shell", [w] { return shown(w, "sidebarLogout") != nullptr; },
        [w] {
            walk(w, "shell");
            click(w, shown(w, "shellSidebarToggle"));
        } });
    for (Step& step : newConversationSteps(w, QStringLiteral("hello")))
        s.push_back(std::move(step));
    // The answer has to arrive in full first, so this step gets 60 seconds instead of the default
    // 20.
    s.push_back({ "chat", [w] { return answerFinished(w); },
        [w] {
            walk(w, "chat");
            QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
        },
        60000 });
    s.push_back({ "find", [w] { return shown(w, "findField") != nullptr; },
        [w] {
            walk(w, "find");
            QTest::keyClick(w, Qt::Key_Comma, Qt::ControlModifier);
        } });
    // Also waits for the composer to be gone, so that the chat page is not walked as part of this
    // screen.
    s.push_back({ "account", [w] { return shown(w, "hubProfile") && !shown(w, "composerField"); },
        [w] {
            walk(w, "account");
            // The call goes by name through the meta-object, and untyped parameters of a QML
            // function are QVariants, hence the wrapping of both arguments.
            QMetaObject::invokeMethod(w, "pushNamed", Q_ARG(QVariant, QVariant(QStringLiteral("/admin"))), Q_ARG(QVariant, QVariant(QVariantMap())));
        } });
    // A missing spinner alone would also hold before the page exists, so the page itself must be
    // found as well.
    s.push_back({ "admin", [w] { return shown(w, "adminSpinner") == nullptr && findItem(w->contentItem(), "adminPage"); },
        [w] {
            walk(w, "admin");
            closeWindow(w);
        } });
    return s;
}

} // namespace

int main(int argc, char* argv[])
{
    return runOrvaneApp(argc, argv, [](QQmlApplicationEngine& engine) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        // As when a screen reader is on: the controls fill in their names then.
        QAccessible::setActive(true);
        // Script makes qApp its parent, which is why the pointer is not kept or deleted here.
        new Script(steps(window));
    });
}
