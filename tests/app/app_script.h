#pragma once

// Drives the real app's window like a person: a list of steps, each waiting for
// something to show and then clicking or typing. Shared by the end-to-end probe and
// the frame-time benchmark.
#include "app/app_test_support.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <vector>

namespace app_script {

inline void say(const QString& line)
{
    std::fprintf(stderr, "[probe] %s\n", qPrintable(line));
    std::fflush(stderr);
}

// One step: wait until `ready` holds (polled), then `act`. A step that is not ready
// in time ends the run with its description.
struct Step {
    QString what;
    std::function<bool()> ready;
    std::function<void()> act;
    int limitMs = 20000;
};

class Script : public QObject {
public:
    explicit Script(std::vector<Step> steps)
        : QObject(qApp)
        , _steps(std::move(steps))
    {
        connect(&_poll, &QTimer::timeout, this, &Script::tick);
        _poll.start(50);
        _clock.start();
    }

private:
    void tick()
    {
        if (_next >= _steps.size())
            return;
        Step& step = _steps[_next];
        // A step acts once it has been ready for a moment, so that a sheet or a page
        // that slides in has settled before it is clicked.
        if (!step.ready())
            _readySince.invalidate();
        else if (!_readySince.isValid())
            _readySince.start();
        if (_readySince.isValid() && _readySince.elapsed() >= kSettleMs) {
            _readySince.invalidate();
            say(step.what);
            if (step.act)
                step.act();
            ++_next;
            _clock.restart();
        } else if (_clock.elapsed() > step.limitMs) {
            say("timed out: " + step.what);
            // For a person to look at: ORVANE_PROBE_SHOT=file.png keeps the window as it was.
            const auto windows = QGuiApplication::topLevelWindows();
            if (qEnvironmentVariableIsSet("ORVANE_PROBE_SHOT") && !windows.isEmpty())
                if (auto* window = qobject_cast<QQuickWindow*>(windows.first()))
                    window->grabWindow().save(qEnvironmentVariable("ORVANE_PROBE_SHOT"));
            _poll.stop();
            QCoreApplication::exit(3);
        }
    }

    static constexpr int kSettleMs = 300;
    std::vector<Step> _steps;
    size_t _next = 0;
    QElapsedTimer _readySince;
    QTimer _poll;
    QElapsedTimer _clock;
};

inline QQuickItem* shown(QQuickWindow* window, const char* name)
{
    QQuickItem* item = findItem(window->contentItem(), QString::fromLatin1(name));
    return isShown(item) && item->isEnabled() ? item : nullptr;
}

inline void click(QQuickWindow* window, QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

inline void type(QQuickWindow* window, QQuickItem* field, const QString& text)
{
    field->forceActiveFocus();
    // QTest types strings into widgets only; a window gets its keys one by one.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

inline QAbstractItemModel* rowsOf(QQuickWindow* window)
{
    QQuickItem* list = findItem(window->contentItem(), QStringLiteral("messageListView"));
    return list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
}

inline QString describeEntry(const QVariantMap& m)
{
    QString text = m.value("text").toString().simplified();
    if (text.size() > 48)
        text = text.left(48) + QStringLiteral("…");
    QStringList parts { m.value("role").toString() };
    if (!m.value("toolName").toString().isEmpty())
        parts << m.value("toolName").toString();
    if (m.value("toolErrored").toBool())
        parts << QStringLiteral("errored");
    if (m.value("cancelled").toBool())
        parts << QStringLiteral("cancelled");
    parts << text;
    return parts.join(QLatin1Char('|'));
}

// The rows as a person sees them: the row's kind and its entries' role, tool and text.
inline QStringList describeRows(QAbstractItemModel* model)
{
    QStringList out;
    const QHash<int, QByteArray> names = model->roleNames();
    const int kindRole = names.key("kind"), messageRole = names.key("message"), messagesRole = names.key("messages");
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, 0);
        const QString kind = index.data(kindRole).toString();
        QStringList entries;
        if (kind == QLatin1String("message"))
            entries << describeEntry(index.data(messageRole).toMap());
        else
            for (const QVariant& entry : index.data(messagesRole).toList())
                entries << describeEntry(entry.toMap());
        out << kind + QStringLiteral(" [") + entries.join(QStringLiteral("; ")) + QLatin1Char(']');
    }
    return out;
}

inline bool answerFinished(QQuickWindow* window)
{
    QAbstractItemModel* model = rowsOf(window);
    if (!model || model->rowCount() < 2 || !shown(window, "composerSend"))
        return false;
    const QStringList rows = describeRows(model);
    return rows.last().startsWith(QStringLiteral("message [assistant|"));
}

inline std::vector<Step> signInSteps(QQuickWindow* w)
{
    const QString email = qEnvironmentVariable("ORVANE_PROBE_EMAIL");
    const QString password = qEnvironmentVariable("ORVANE_PROBE_PASSWORD");
    return {
        { "ticking the agreement", [w] { return shown(w, "consent-agree-toggle") != nullptr; },
          [w] { click(w, shown(w, "consent-agree-toggle")); } },
        { "agreeing to the policies", [w] { return shown(w, "consent-agree-action") != nullptr; },
          [w] { click(w, shown(w, "consent-agree-action")); } },
        { "signing in", [w] { return shown(w, "loginEmail") && shown(w, "loginPassword") && shown(w, "loginSubmit"); },
          [w, email, password] {
              type(w, shown(w, "loginEmail"), email);
              type(w, shown(w, "loginPassword"), password);
              click(w, shown(w, "loginSubmit"));
          } },
    };
}

inline void closeWindow(QQuickWindow* w)
{
    // Quit as a person does: close the window and let the app end on its own.
    QTimer::singleShot(0, w, [w] { w->close(); });
}

inline std::vector<Step> newConversationSteps(QQuickWindow* w, const QString& message)
{
    return {
        { "starting a conversation from the list",
          [w] { return shown(w, "sessionsStartButton") || shown(w, "sessionsAddButton"); },
          [w] {
              QQuickItem* start = shown(w, "sessionsStartButton");
              click(w, start ? start : shown(w, "sessionsAddButton"));
          } },
        { "sending " + message, [w] { return shown(w, "composerField") != nullptr; },
          [w, message] {
              type(w, shown(w, "composerField"), message);
              QTest::keyClick(w, Qt::Key_Return);
          } },
    };
}

} // namespace app_script
