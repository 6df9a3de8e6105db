#include "markdown/tex/presentation/tex_image_provider.h"

#include <QQmlEngine>
#include <QtQuickTest>

// Makes the static QML modules importable and serves formulas as images.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        registerTexImageProvider(*engine);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_tex_views, Setup)

#include "tst_tex_views.moc"
