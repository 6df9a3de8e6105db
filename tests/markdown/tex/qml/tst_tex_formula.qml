import QtQuick
import QtTest
import Orvane.Tex

Item {
    id: root
    width: 600
    height: 400

    Component {
        id: formulaComponent
        TexFormula { pixelSize: 16; color: "black" }
    }

    Component {
        id: imageComponent
        Image { }
    }

    TestCase {
        name: "TexFormula"
        when: windowShown

        function test_drawsWhenReadyWithBaselineInside() {
            const f = createTemporaryObject(formulaComponent, root, { tex: "\\frac{a}{b} + y" })
            compare(f.ready, false)
            compare(f.implicitWidth, 0)
            tryCompare(f, "ready", true, 20000)
            verify(!f.failed)
            verify(f.implicitWidth > 20)
            verify(f.implicitHeight > 16)
            verify(f.baselineOffset > 0 && f.baselineOffset < f.implicitHeight)
        }

        function test_displayIsLargerThanInline() {
            const inline = createTemporaryObject(formulaComponent, root, { tex: "\\sum_{k=1}^{n} k" })
            const display = createTemporaryObject(formulaComponent, root, { tex: "\\sum_{k=1}^{n} k", display: true })
            tryCompare(inline, "ready", true, 20000)
            tryCompare(display, "ready", true, 20000)
            verify(display.implicitHeight > inline.implicitHeight)
        }

        function test_errorTextOnFailure() {
            const f = createTemporaryObject(formulaComponent, root, { tex: "x + \\nosuchcommand" })
            tryCompare(f, "failed", true, 20000)
            compare(f.ready, false)
            compare(f.implicitWidth, 0)
            verify(f.errorText.indexOf("Undefined control sequence") >= 0, f.errorText)
        }

        function test_newColourKeepsThePictureUntilRedrawn() {
            const f = createTemporaryObject(formulaComponent, root, { tex: "e^{i\\pi}" })
            tryCompare(f, "ready", true, 20000)
            const width = f.implicitWidth
            f.color = "red"
            compare(f.ready, true)
            wait(0)
            tryCompare(f, "ready", true, 20000)
            compare(f.implicitWidth, width)
            f.tex = "e^{i\\pi} + 1"
            tryVerify(function() { return f.ready && f.implicitWidth > width }, 20000)
        }

        function test_imageProviderAndMetrics() {
            const url = TexRenderer.url("\\sqrt{x^2+1}", false, 16, "#204060")
            verify(url.indexOf("image://orvanetex/0/16/204060/") === 0, url)
            const image = createTemporaryObject(imageComponent, root, { source: url })
            tryCompare(image, "status", Image.Ready, 20000)
            const m = TexRenderer.metrics(url)
            verify(m.ready)
            verify(m.width > 10 && m.height > 10)
            verify(m.baseline > 0 && m.baseline < m.height)
            compare(m.failed, false)

            const bad = createTemporaryObject(imageComponent, root, { source: TexRenderer.url("\\frac{1", true, 16, "black") })
            tryCompare(bad, "status", Image.Error, 20000)
            const failed = TexRenderer.metrics(bad.source.toString())
            verify(failed.failed)
            verify(failed.errorText.indexOf("Missing close brace") >= 0, failed.errorText)
        }
    }
}
