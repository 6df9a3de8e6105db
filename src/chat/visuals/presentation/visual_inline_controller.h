#pragma once

#include "chat/visuals/application/visual_height.h"
#include "chat/visuals/domain/visual_package.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The one object a visual's page may call: it only takes messages.
class VisualBridge : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    // The page's message, written as JSON text by the runtime.
    Q_INVOKABLE void postMessage(const QString& message) { emit posted(message); }
signals:
    void posted(const QString& message);
};

// The state of one inline visual: its package, whether the page said it is ready,
// its height and its error. The view draws this and hands over what the web view reports.
class VisualInlineController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString packageText READ packageText WRITE setPackageText NOTIFY packageChanged)
    Q_PROPERTY(bool legacy READ legacy WRITE setLegacy NOTIFY packageChanged)
    Q_PROPERTY(int readyTimeoutMs READ readyTimeoutMs WRITE setReadyTimeoutMs NOTIFY readyTimeoutMsChanged)
    Q_PROPERTY(QString visualId READ visualId NOTIFY packageChanged)
    Q_PROPERTY(bool remote READ remote NOTIFY packageChanged)
    Q_PROPERTY(QUrl remoteUrl READ remoteUrl NOTIFY packageChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorReason READ errorReason NOTIFY stateChanged)
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY stateChanged)
    Q_PROPERTY(double currentHeight READ currentHeight NOTIFY currentHeightChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)
    Q_PROPERTY(QObject* bridge READ bridge CONSTANT)
public:
    explicit VisualInlineController(QObject* parent = nullptr);
    ~VisualInlineController() override;

    QString packageText() const { return _packageText; }
    void setPackageText(const QString& text);
    bool legacy() const { return _legacy; }
    void setLegacy(bool legacy);
    int readyTimeoutMs() const { return _readyTimeoutMs; }
    void setReadyTimeoutMs(int ms);

    QString visualId() const;
    bool remote() const;
    QUrl remoteUrl() const;
    bool ready() const { return _ready; }
    bool hasError() const { return _error.has_value(); }
    QString errorReason() const;
    QString errorDetail() const { return _errorDetail; }
    double currentHeight() const { return _currentHeight; }
    bool attached() const { return _attached; }
    QObject* bridge() const { return _bridge; }

    // A web view for this visual is being made (or would be, where none can start):
    // the page has the timeout to say it is ready.
    Q_INVOKABLE void attach();
    // The web view was let go (its row left the screen): the next one starts over.
    Q_INVOKABLE void detach();
    Q_INVOKABLE void handleBridgeMessage(const QString& message);
    // The boot script to run after a completed load; empty for a remote page.
    Q_INVOKABLE QString bootScript() const;
    Q_INVOKABLE QString disposeScript() const;
    // `kind` is the web view's navigation type; vetoed navigations are logged.
    Q_INVOKABLE bool allowNavigation(int kind, const QUrl& url) const;
    // The offset a scrollable should jump to for the page's wheel movement, or NaN.
    Q_INVOKABLE double scrollTarget(double current, double deltaY, double minimum, double maximum) const;
    Q_INVOKABLE QString detailsText() const;

signals:
    void packageChanged();
    void readyTimeoutMsChanged();
    void stateChanged();
    void currentHeightChanged();
    void attachedChanged();
    // The page's height changed the box: the chat keeps its newest message in view.
    void heightApplied();
    // The page's wheel movement, for the enclosing list.
    void scrollRequested(double deltaY);

private:
    void _parse();
    void _fail(visuals::VisualErrorReason reason, const QString& detail = {});
    void _onTimeout();

    QString _packageText;
    bool _legacy = false;
    int _readyTimeoutMs = 5000;
    std::optional<visuals::AnyVisualPackage> _package;
    bool _ready = false;
    bool _attached = false;
    std::optional<visuals::VisualErrorReason> _error;
    QString _errorDetail;
    double _currentHeight = 0;
    QTimer _readyTimer;
    VisualBridge* _bridge;
};
