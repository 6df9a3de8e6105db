// The app, started as main starts it, walked through its main screens and the
// dialogs they open; on each the accessibility tree of the window is searched for
// controls that take focus but have no name or only a generic role, and for
// dialogs that announce no title. Prints "[probe] unnamed <screen>: <control>",
// "[probe] roleless <screen>: <control>" and "[probe] untitled <screen>: <dialog>"
// for each, and "[probe] screen <name> <n> controls" for each screen walked.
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

struct Findings {
    QStringList unnamed;
    QStringList roleless;
    QStringList untitled;
    int focusable = 0;
};

// Roles that say nothing of what a control does: a screen reader announces it as a
// pane or a bare element.
bool isGenericRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::NoRole:
    case QAccessible::Client:
    case QAccessible::Pane:
    case QAccessible::Grouping:
    case QAccessible::Window:
    case QAccessible::Border:
    case QAccessible::Whitespace:
    case QAccessible::Separator:
        return true;
    default:
        return false;
    }
}

void collect(QAccessibleInterface* iface, Findings& out, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 400)
        return;
    const QAccessible::State state = iface->state();
    if (state.invisible || state.offscreen)
        return;
    const bool named = !iface->text(QAccessible::Name).trimmed().isEmpty();
    if (state.focusable) {
        ++out.focusable;
        if (!named)
            out.unnamed << describe(iface);
        if (isGenericRole(iface->role()))
            out.roleless << describe(iface);
    }
    // A dialog, or a popup that serves as one (a menu or a tip announces itself).
    const QAccessible::Role role = iface->role();
    const bool popup = iface->object() && QByteArray(iface->object()->metaObject()->className()).contains("PopupItem")
        && role != QAccessible::PopupMenu && role != QAccessible::ToolTip;
    if ((popup || role == QAccessible::Dialog || role == QAccessible::AlertMessage) && !named)
        out.untitled << describe(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), out, depth + 1);
}

// Open popups that act as dialogs (not menus, not tips), found in the item tree: one
// that has no place of its own in the accessibility tree is announced by nobody.
void collectPopups(QQuickItem* item, Findings& out)
{
    if (!item->isVisible())
        return;
    // Qt's own file dialog (export) names its item nowhere we can reach; it is left out.
    const bool fileDialog = item->parent() && item->parent()->inherits("QQuickFileDialogImpl");
    if (QByteArray(item->metaObject()->className()).contains("PopupItem") && !fileDialog) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
        const QAccessible::Role role = iface ? iface->role() : QAccessible::NoRole;
        if (role != QAccessible::PopupMenu && role != QAccessible::ToolTip
            && (!iface || iface->text(QAccessible::Name).trimmed().isEmpty()))
            out.untitled << (iface ? describe(iface) : QString::fromLatin1(item->metaObject()->className()));
    }
    const QList<QQuickItem*> kids = item->childItems();
    for (QQuickItem* kid : kids)
        collectPopups(kid, out);
}

void walk(QQuickWindow* w, const QString& screen)
{
    Findings found;
    collect(QAccessible::queryAccessibleInterface(w), found);
    collectPopups(w->contentItem(), found);
    say(QStringLiteral("screen %1 %2 controls").arg(screen).arg(found.focusable));
    const auto report = [&screen](QStringList lines, const char* kind) {
        lines.removeDuplicates();
        for (const QString& line : lines)
            say(QStringLiteral("%1 %2: %3").arg(QLatin1String(kind), screen, line));
    };
    report(found.unnamed, "unnamed");
    report(found.roleless, "roleless");
    report(found.untitled, "untitled");
}

// Whether a popup (a dialog, a menu, a sheet) is open in the window, settled.
bool popupUnder(QQuickItem* item)
{
    if (QByteArray(item->metaObject()->className()).contains("PopupItem") && item->isVisible() && item->opacity() > 0.99)
        return true;
    const QList<QQuickItem*> kids = item->childItems();
    return std::any_of(kids.begin(), kids.end(), popupUnder);
}

bool popupShown(QQuickWindow* w)
{
    return popupUnder(w->contentItem());
}

// Gives the first conversation row the focus and opens its menu from the keyboard.
void openRowMenu(QQuickWindow* w)
{
    if (QQuickItem* tile = shown(w, "sessionTile")) {
        tile->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
    }
}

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
    s.push_back({ "shell", [w] { return shown(w, "sidebarLogout") != nullptr; },
        [w] {
            walk(w, "shell");
            click(w, shown(w, "shellSidebarToggle"));
        } });
    for (Step& step : newConversationSteps(w, QStringLiteral("hello")))
        s.push_back(std::move(step));
    s.push_back({ "chat", [w] { return answerFinished(w); },
        [w] {
            walk(w, "chat");
            QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
        },
        60000 });
    s.push_back({ "find", [w] { return shown(w, "findField") != nullptr; },
        [w] {
            walk(w, "find");
            QTest::keyClick(w, Qt::Key_Escape);
            QTest::keyClick(w, Qt::Key_F1);
        } });
    s.push_back({ "shortcuts", [w] { return shown(w, "shortcutRows") != nullptr && popupShown(w); },
        [w] {
            walk(w, "shortcuts");
            QTest::keyClick(w, Qt::Key_Escape);
        } });
    s.push_back({ "closing the shortcuts", [w] { return !popupShown(w); },
        [w] { QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier); } });
    s.push_back({ "switcher", [w] { return shown(w, "quickSwitcherField") != nullptr && popupShown(w); },
        [w] {
            walk(w, "switcher");
            QTest::keyClick(w, Qt::Key_Escape);
        } });
    s.push_back({ "closing the switcher", [w] { return !popupShown(w) && shown(w, "chatExport"); },
        [w] { click(w, shown(w, "chatExport")); } });
    s.push_back({ "export", [w] { return popupShown(w); },
        [w] {
            walk(w, "export");
            QTest::keyClick(w, Qt::Key_Escape);
        } });
    s.push_back({ "closing the export", [w] { return !popupShown(w) && shown(w, "chatBack"); },
        [w] { click(w, shown(w, "chatBack")); } });
    s.push_back({ "row menu", [w] { return shown(w, "sessionTile") != nullptr; }, [w] { openRowMenu(w); } });
    s.push_back({ "menu", [w] { return shown(w, "sessionMenuRename") != nullptr; },
        [w] {
            walk(w, "menu");
            click(w, shown(w, "sessionMenuRename"));
        } });
    s.push_back({ "rename", [w] { return shown(w, "renameSessionField") != nullptr && popupShown(w); },
        [w] {
            walk(w, "rename");
            click(w, shown(w, "renameSessionCancel"));
        } });
    s.push_back({ "row menu again", [w] { return !popupShown(w) && shown(w, "sessionTile"); },
        [w] { openRowMenu(w); } });
    s.push_back({ "delete", [w] { return shown(w, "sessionMenuDelete") != nullptr; },
        [w] { click(w, shown(w, "sessionMenuDelete")); } });
    s.push_back({ "delete confirm", [w] { return shown(w, "confirmDialogCancel") != nullptr && popupShown(w); },
        [w] {
            walk(w, "delete");
            click(w, shown(w, "confirmDialogCancel"));
        } });
    s.push_back({ "closing the confirmation", [w] { return !popupShown(w); },
        [w] { QTest::keyClick(w, Qt::Key_Comma, Qt::ControlModifier); } });
    s.push_back({ "account", [w] { return shown(w, "hubProfile") && !shown(w, "composerField"); },
        [w] {
            walk(w, "account");
            QMetaObject::invokeMethod(w, "pushNamed", Q_ARG(QVariant, QVariant(QStringLiteral("/admin"))), Q_ARG(QVariant, QVariant(QVariantMap())));
        } });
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
