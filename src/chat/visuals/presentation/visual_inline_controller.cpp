/*
 * Holds one visual's life from package text to a ready page or an error. Setting the text or the
 * legacy flag parses anew and resets all state; attach() then starts a timer that a ready message
 * must beat. Page messages arrive through the bridge object, are decoded for the current visual
 * id, and change the state or go out as signals. The first error sticks and blocks further
 * messages and attaching until the next parse.
 */
#include "visual_inline_controller.h"

#include "chat/visuals/application/visual_boot.h"
#include "chat/visuals/application/visual_navigation.h"
#include "chat/visuals/domain/bridge_message.h"
#include "chat/visuals/domain/visual_package_codec.h"
#include "core/logging/debug_print.h"

#include <QJsonDocument>
#include <cmath>

using namespace visuals;

// The bridge is a child of the controller, so Qt deletes it after this class's destructor body has
// run.
VisualInlineController::VisualInlineController(QObject* parent)
    : QObject(parent)
    , _bridge(new VisualBridge(this))
{
    _readyTimer.setSingleShot(true);
    connect(&_readyTimer, &QTimer::timeout, this, &VisualInlineController::_onTimeout);
    connect(_bridge, &VisualBridge::posted, this, &VisualInlineController::handleBridgeMessage);
}

VisualInlineController::~VisualInlineController()
{
    // A removed view takes no more messages: the bridge may still deliver one.
    disconnect(_bridge, nullptr, this, nullptr);
}

void VisualInlineController::setPackageText(const QString& text)
{
    if (text == _packageText)
        return;
    // Changing both text and legacy flag parses twice, the first time with one new value and one
    // old.
    _packageText = text;
    _parse();
}

void VisualInlineController::setLegacy(bool legacy)
{
    if (legacy == _legacy)
        return;
    _legacy = legacy;
    _parse();
}

void VisualInlineController::setReadyTimeoutMs(int ms)
{
    if (ms == _readyTimeoutMs)
        return;
    _readyTimeoutMs = ms;
    emit readyTimeoutMsChanged();
}

// Puts all fields in their new state before the first signal, so a slot that reads several
// properties never sees a mix of two packages. A parse also ends an attachment, so the view has to
// call attach() again.
void VisualInlineController::_parse()
{
    const VisualPackageParseResult result
        = _legacy ? VisualPackageCodec::parseLegacyHtmlUrl(_packageText) : VisualPackageCodec::parse(_packageText);
    _package = result.package;
    _ready = false;
    const bool wasAttached = _attached;
    _attached = false;
    _error.reset();
    _errorDetail.clear();
    _readyTimer.stop();
    if (result.isFailure())
        _error = mapRejection(result.rejection);
    // A refused package has no height and collapses to 0.
    _currentHeight = _package ? common(*_package).estimatedHeight : 0;
    emit packageChanged();
    emit stateChanged();
    emit currentHeightChanged();
    if (wasAttached)
        emit attachedChanged();
}

QString VisualInlineController::visualId() const { return _package ? common(*_package).visualId : QString(); }

bool VisualInlineController::remote() const { return _package && std::holds_alternative<RemoteVisualPackage>(*_package); }

QUrl VisualInlineController::remoteUrl() const
{
    return remote() ? std::get<RemoteVisualPackage>(*_package).url : QUrl();
}

QString VisualInlineController::errorReason() const { return _error ? reasonName(*_error) : QString(); }

void VisualInlineController::attach()
{
    // A second call while attached returns here, so it cannot restart the timer and give the page
    // more time.
    if (!_package || _error || _attached)
        return;
    _attached = true;
    _ready = false;
    _readyTimer.start(_readyTimeoutMs);
    emit attachedChanged();
    emit stateChanged();
}

void VisualInlineController::detach()
{
    if (!_attached)
        return;
    // Error and height stay as they were; the ready flag is cleared by the next attach().
    _attached = false;
    _readyTimer.stop();
    emit attachedChanged();
}

void VisualInlineController::_fail(VisualErrorReason reason, const QString& detail)
{
    // The first error wins: a timeout after a runtime error does not replace its reason or detail.
    if (_error)
        return;
    _readyTimer.stop();
    _error = reason;
    _errorDetail = detail;
    emit stateChanged();
}

void VisualInlineController::_onTimeout()
{
    if (!_ready)
        _fail(VisualErrorReason::bridgeTimeout);
}

void VisualInlineController::handleBridgeMessage(const QString& message)
{
    // After an error even a late ready message is dropped, so the visual cannot come back without
    // a new parse.
    if (!_package || _error)
        return;
    const std::optional<BridgeMessage> decoded = decodeBridgeMessage(message, visualId());
    if (!decoded)
        return;
    if (std::holds_alternative<BridgeReady>(*decoded)) {
        _readyTimer.stop();
        // A page may say ready more than once; the signal goes out only for the first.
        if (!_ready) {
            _ready = true;
            emit stateChanged();
        }
    } else if (const auto* height = std::get_if<BridgeHeight>(&*decoded)) {
        // The height changes only when nextHeight gives a value. It is stored before either
        // signal, so listeners of heightApplied already read the new one.
        if (const auto next = nextHeight(heightBounds(*_package), _currentHeight, height->value)) {
            _currentHeight = *next;
            emit currentHeightChanged();
            emit heightApplied();
        }
    } else if (const auto* scroll = std::get_if<BridgeScroll>(&*decoded)) {
        emit scrollRequested(scroll->deltaY);
    } else if (const auto* event = std::get_if<BridgeEvent>(&*decoded)) {
        debugPrint(QStringLiteral("[visual-inline] event ") + event->name + QStringLiteral(" payload=")
            + QString::fromUtf8(QJsonDocument(event->payload).toJson(QJsonDocument::Compact)));
    } else if (const auto* error = std::get_if<BridgeError>(&*decoded)) {
        _fail(VisualErrorReason::runtimeError, error->message);
    } else if (const auto* log = std::get_if<BridgeLog>(&*decoded)) {
        debugPrint(QStringLiteral("[visual-inline log/") + log->level + QStringLiteral("] ") + log->message);
    }
}

QString VisualInlineController::bootScript() const
{
    // Empty without a package, and also when the package has no boot payload.
    if (!_package)
        return {};
    const auto payload = visualBootPayloadJson(*_package);
    return payload ? visuals::bootScript(visualId(), *payload) : QString();
}

QString VisualInlineController::disposeScript() const
{
    return _package ? visuals::disposeScript(visualId()) : QString();
}

bool VisualInlineController::allowNavigation(int kind, const QUrl& url) const
{
    const auto navigation = static_cast<NavigationKind>(kind);
    if (allowVisualNavigation(navigation, url, remote(), trustedVisualHost()))
        return true;
    debugPrint(QStringLiteral("[visual-inline] cancelled nav to ") + url.toString());
    return false;
}

double VisualInlineController::scrollTarget(double current, double deltaY, double minimum, double maximum) const
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With current 100, deltaY 50 and range 0 to 120 the target is 120; from 120 the
    // same movement gives NaN, as nothing would move.
    const double target = std::clamp(current + deltaY, minimum, std::max(minimum, maximum));
    return target == current ? std::nan("") : target;
}

QString VisualInlineController::detailsText() const
{
    return _error ? errorDetailsText(*_error, _errorDetail) : QString();
}
