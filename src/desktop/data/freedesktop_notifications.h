#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The desktop's notification service (org.freedesktop.Notifications) on the
// session bus. One notification per key: showing again for the same key replaces
// it. Without a service nothing is shown and the fact is written once.
class FreedesktopNotifications : public QObject {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

    // The bus is opened at the first notification, so that runs which never show one
    // never touch D-Bus.
    using BusOpener = std::function<QDBusConnection()>;

    FreedesktopNotifications(BusOpener openBus, QString appName, QString appIcon, QString desktopEntry,
        QObject* parent = nullptr);

    // Where the one line about a missing service goes (tests catch it).
    void setLogger(std::function<void(const QString&)> log) { _log = std::move(log); }

    // summary is plain text; body is plain text, escaped where the server reads markup.
    void show(const QString& key, const QString& summary, const QString& body, const QString& openLabel);

signals:
    // The user clicked the notification shown for key.
    void activated(const QString& key);

private slots:
    void _onActionInvoked(uint id, const QString& action);
    void _onClosed(uint id, uint reason);

private:
    struct Pending {
        QString summary;
        QString body;
        QString openLabel;
    };
    bool _ensureBus();
    void _withCapabilities();
    void _send(const QString& key, const Pending& what);
    void _unavailable(const QString& why);

    BusOpener _openBus;
    std::function<void(const QString&)> _log;
    std::optional<QDBusConnection> _bus;
    QString _appName;
    QString _appIcon;
    QString _desktopEntry;
    std::optional<bool> _bodyMarkup; // unknown until the server told its capabilities
    bool _askingCapabilities = false;
    bool _toldUnavailable = false;
    QHash<QString, uint> _idByKey;
    QHash<QString, Pending> _waiting; // the latest text per key while a call is out
    QHash<QString, bool> _inFlight;
};
