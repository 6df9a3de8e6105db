/*
 * Runs the QML tests under Qt Quick Test in the Material style, after giving each engine the
 * resource import path and the image provider for TeX.
 */
#include "markdown/tex/presentation/tex_image_provider.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// The answer view under Qt Quick Test.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Material")); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        registerTexImageProvider(*engine);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_markdown_views, Setup)

#include "tst_markdown_views.moc"
