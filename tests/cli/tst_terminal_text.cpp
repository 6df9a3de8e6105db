// What a terminal is shown of text from elsewhere.
#include "cli/terminal_text.h"

#include <QtTest>

class TestTerminalText : public QObject {
    Q_OBJECT

private slots:
    // ASCII controls are shown as a caret and the character whose code differs by 0x40: 0x1B
    // becomes ^[ and 0x7F becomes ^?. C1 and bidi controls are shown by code point, as in
    // <U+009B>.
    void marksEveryControl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Builds a one-character string from a code, which also works for NUL, where a plain C
        // string would end.
        auto ch = [](char16_t c) { return QString(QChar(c)); };
        QTest::newRow("plain text") << "Hello, 世界 ✓ 👋" << "Hello, 世界 ✓ 👋";
        QTest::newRow("newline and tab stay") << "a\n\tb\n" << "a\n\tb\n";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("cursor movement") << ch(0x1B) + "[2A" + ch(0x1B) + "[2Kx" << "^[[2A^[[2Kx";
        QTest::newRow("clipboard (OSC 52)") << ch(0x1B) + "]52;c;b3duZWQ=" + ch(0x07) << "^[]52;c;b3duZWQ=^G";
        QTest::newRow("window title, ST ended") << ch(0x1B) + "]0;t" + ch(0x1B) + "\\" << "^[]0;t^[\\";
        // A raw carriage return would send the cursor back to the line start and let "oops"
        // overwrite "done".
        QTest::newRow("carriage return") << "done\roops" << "done^Moops";
        // The carriage return is marked even as part of a CR LF pair; only the line feed stays.
        QTest::newRow("CR LF") << "line\r\nnext" << "line^M\nnext";
        QTest::newRow("NUL, backspace, form feed, vertical tab")
            << ch(0) + "a" + ch(0x08) + ch(0x0C) + ch(0x0B) << "^@a^H^L^K";
        QTest::newRow("DEL") << "x" + ch(0x7F) << "x^?";
        QTest::newRow("C1 CSI, NEL, OSC, ST") << ch(0x9B) + "31m" + ch(0x85) + ch(0x9D) + ch(0x9C)
                                              << "<U+009B>31m<U+0085><U+009D><U+009C>";
        // 0x80 and 0x9F are the two ends of the marked range; 0xA0, the first code past it, is
        // left alone.
        QTest::newRow("C1 bounds") << ch(0x80) + ch(0x9F) + ch(0xA0) << "<U+0080><U+009F>" + ch(0xA0);
        QTest::newRow("bidi embeddings and overrides") << ch(0x202A) + ch(0x202B) + ch(0x202C) + ch(0x202D) + ch(0x202E) + "x"
                                                       << "<U+202A><U+202B><U+202C><U+202D><U+202E>x";
        QTest::newRow("bidi isolates") << ch(0x2066) + "a" + ch(0x2067) + ch(0x2068) + ch(0x2069)
                                       << "<U+2066>a<U+2067><U+2068><U+2069>";
        // These codes lie just outside 202A-202E and 2066-2069, so a range that is one too wide
        // fails here.
        QTest::newRow("neighbours of the bidi ranges stay") << ch(0x2029) + ch(0x202F) + ch(0x2065) + ch(0x206A)
                                                            << ch(0x2029) + ch(0x202F) + ch(0x2065) + ch(0x206A);
    }

    void marksEveryControl()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(inertTerminalText(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_terminal_text.moc"
