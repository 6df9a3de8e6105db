/*
 * Opens the policy page from a local TLS kernel twice, first with an unrelated authority added to
 * the app's trust and then with the kernel's own, and compares what the page settles on. Setup
 * makes both certificates, starts the kernel on the first and prepares the web view environment
 * before any page exists. Each test adds its authority and then calls openPolicyPage, which builds
 * a fresh window and page but shares the engine, the kernel and the trust already given.
 */
#include "app/app_test_support.h"
#include "core/kernel_api/tls_trust.h"
#include "core/webview/web_view_environment.h"
#include "support/kernel_process.h"
#include "support/test_certificate.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

// The policy viewer against a kernel on TLS whose certificate only an authority
// given with --ca-cert vouches for: the page shows exactly when that authority
// is the one given, and the app's trust adds nothing else.
class TestPolicyWebTrust : public QObject {
    Q_OBJECT

    QTemporaryDir _kernelCert;
    QTemporaryDir _otherCert;
    TestCertificate _kernelTls;
    TestCertificate _otherTls;
    // Declared after the directories, so it is destroyed before they delete the certificate files
    // it was started with.
    KernelProcess _kernel;
    QQmlEngine _engine;

    // All defaults mean nothing was decided: the component or window never came up, or the wait
    // ran out.
    struct Outcome {
        bool fallback = false;
        bool drawn = false;
        QString title;
    };

    Outcome openPolicyPage()
    {
        QQmlComponent component(&_engine, QUrl(QStringLiteral("qrc:/Orvane/Privacy/PolicyViewerPage.qml")));
        if (!component.isReady()) {
            qWarning() << component.errorString();
            return {};
        }
        QQuickWindow window;
        window.resize(900, 700);
        // Declared after the window, so the page goes first. setParentItem sets only the visual
        // parent, and the unique_ptr stays the owner.
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            { { "privacyUrl", _kernel.url().toString() + "/privacy" }, { "target", "privacy" } })));
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(900, 700));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        Outcome out;
        QElapsedTimer clock;
        clock.start();
        // qWait keeps the event loop running so the page can load. Failure is looked at first, so
        // a page that reports it never counts as drawn.
        while (clock.elapsed() < 30000) {
            QTest::qWait(100);
            QQuickItem* web = findItem(page.get(), "policyWebView");
            if (page->property("failed").toBool()) {
                out.fallback = findItem(page.get(), "policyFallback")->isVisible();
                break;
            }
            if (web && !web->property("loading").toBool() && web->property("loadProgress").toInt() == 100) {
                out.drawn = true;
                out.title = web->property("title").toString();
                break;
            }
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        _kernelTls = makeLoopbackCertificate(_kernelCert.path());
        _otherTls = makeLoopbackCertificate(_otherCert.path());
        QVERIFY2(_kernelTls.error.isEmpty(), qPrintable(_kernelTls.error));
        QVERIFY2(_otherTls.error.isEmpty(), qPrintable(_otherTls.error));
        QVERIFY2(_kernel.start({ "--tls-cert", _kernelTls.certPath, "--tls-key", _kernelTls.keyPath }), qPrintable(_kernel.error()));
        // Over plain HTTP no certificate would be checked and the tests would prove nothing.
        QCOMPARE(_kernel.url().scheme(), QStringLiteral("https"));
        webViewEnvironment::_initWindowsWebViewEnvironment();
        QVERIFY2(webViewEnvironment::shared().has_value(), "the web engine is needed for this test");
        _engine.addImportPath(QStringLiteral("qrc:/"));
    }

    // Runs first: trust given to the engine for a host lasts for the process.
    void anotherAuthorityDoesNotOpenThePage()
    {
        QCOMPARE(addTrustedCaFile(_otherTls.certPath), QString());
        const Outcome out = openPolicyPage();
        // Requiring the fallback, not just the absence of a drawn page, keeps a timeout from
        // passing as a refusal.
        QVERIFY(out.fallback);
        QVERIFY(!out.drawn);
    }

    void theGivenAuthorityOpensThePage()
    {
        QCOMPARE(addTrustedCaFile(_kernelTls.certPath), QString());
        const Outcome out = openPolicyPage();
        QVERIFY(!out.fallback);
        QVERIFY(out.drawn);
        QCOMPARE(out.title, QStringLiteral("Privacy Policy"));
    }
};

int main(int argc, char* argv[])
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Has to be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    TestPolicyWebTrust test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_policy_web_trust.moc"
