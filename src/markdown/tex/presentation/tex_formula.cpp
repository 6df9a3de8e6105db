/*
 * Turns a formula's text, style, size and colour into a texture in the Qt Quick scene. A changed
 * property, a new window or a new device pixel ratio queues _request(), which builds a key and
 * asks the shared renderer. The result reaches _take() either straight from the cache or through
 * the renderer's ready signal. _take() stores the picture and calls update(), after which
 * updatePaintNode() uploads it. _key ties these steps together: a result for another key is
 * ignored.
 */
#include "markdown/tex/presentation/tex_formula.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGImageNode>

TexFormula::TexFormula(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    connect(&TexRenderer::instance(), &TexRenderer::ready, this, [this](const QString& key) {
        // The renderer announces pictures for all its users. An answer to a superseded request is
        // dropped here too, because _key has moved on by then.
        if (key != _key)
            return;
        if (const auto result = TexRenderer::instance().lookup(key))
            _take(*result);
    });
}

void TexFormula::setTex(const QString& tex)
{
    if (tex == _tex)
        return;
    _tex = tex;
    emit texChanged();
    _scheduleRequest();
}

void TexFormula::setDisplay(bool display)
{
    if (display == _display)
        return;
    _display = display;
    emit displayChanged();
    _scheduleRequest();
}

void TexFormula::setPixelSize(qreal pixelSize)
{
    if (qFuzzyCompare(pixelSize, _pixelSize))
        return;
    _pixelSize = pixelSize;
    emit pixelSizeChanged();
    _scheduleRequest();
}

void TexFormula::setColor(const QColor& color)
{
    if (color == _color)
        return;
    _color = color;
    emit colorChanged();
    _scheduleRequest();
}

void TexFormula::componentComplete()
{
    QQuickItem::componentComplete();
    _scheduleRequest();
}

void TexFormula::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    // A scene change without a window means the item was removed, so there is nothing to draw for.
    // A new window with the same ratio costs little: the key stays the same and _request() returns
    // early.
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && data.window))
        _scheduleRequest();
}

qreal TexFormula::_devicePixelRatio() const
{
    if (const QQuickWindow* w = window())
        return w->effectiveDevicePixelRatio();
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Property changes come in bursts while a view is built: one request after them.
void TexFormula::_scheduleRequest()
{
    // Before completion the QML bindings may still be setting properties; componentComplete()
    // makes the first request. The flag is cleared before _request() runs, so a later change can
    // queue another.
    if (!isComponentComplete() || _requestScheduled)
        return;
    _requestScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        _requestScheduled = false;
        _request();
    }, Qt::QueuedConnection);
}

void TexFormula::_request()
{
    TexRequest request;
    request.source = _tex;
    request.display = _display;
    request.pixelSize = _pixelSize;
    request.color = _color;
    request.devicePixelRatio = _devicePixelRatio();
    const QString key = TexRenderer::keyFor(request);
    // _key starts empty and a built key contains slashes, so the first request passes this test.
    if (key == _key)
        return;
    _key = key;
    // A new colour or size keeps the old picture until the new one is there.
    const bool sameFormula = _tex == _requestedTex && _display == _requestedDisplay;
    _requestedTex = _tex;
    _requestedDisplay = _display;
    if (!sameFormula && (_ready || _failed)) {
        _ready = false;
        _failed = false;
        _errorText.clear();
        _image = QImage();
        _pictureSize = QSizeF(0, 0);
        _imageChanged = true;
        setImplicitSize(0, 0);
        setBaselineOffset(0);
        update();
        emit stateChanged();
    }
    if (_tex.isEmpty())
        return;
    // The renderer emits no ready signal for a cached picture or a formula it refuses at once, so
    // the result is looked up right after asking.
    TexRenderer::instance().request(request);
    if (const auto result = TexRenderer::instance().lookup(key))
        _take(*result);
}

void TexFormula::_take(const TexResult& result)
{
    _failed = result.failed;
    _errorText = result.errorText;
    _ready = !result.failed;
    _image = result.failed ? QImage() : result.picture.image;
    _pictureSize = result.failed ? QSizeF(0, 0) : result.picture.size;
    _imageChanged = true;
    setImplicitSize(_pictureSize.width(), _pictureSize.height());
    setBaselineOffset(result.failed ? 0 : result.picture.baseline);
    update();
    emit stateChanged();
}

QSGNode* TexFormula::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    if (_image.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        // A new node has no texture, even when the picture was uploaded to an earlier node.
        _imageChanged = true;
    }
    if (_imageChanged) {
        node->setTexture(window()->createTextureFromImage(_image));
        _imageChanged = false;
    }
    node->setFiltering(QSGTexture::Linear);
    node->setRect(QRectF(QPointF(0, 0), _pictureSize));
    return node;
}
