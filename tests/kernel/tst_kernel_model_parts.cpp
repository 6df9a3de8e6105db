// The pieces of the model client that need no server: the event-stream decoder, the reading
// of streamed chunks and the calculator tool's parser.
#include "model/calculator.h"
#include "model/chat_stream.h"
#include "model/sse_decoder.h"

#include <QtTest>

// Feeds literal input to SseDecoder, ChatStream and calculate() and compares the output exactly.
// Most slots come in pairs: Qt Test calls the one ending in _data to fill a table, then runs its
// namesake once per row, where QFETCH reads the columns by name and type. Each run builds its own
// decoder, stream or result, so nothing carries over between rows or slots. Error texts are
// compared in full, so rewording one in the tested code means changing its row here too.
class TestKernelModelParts : public QObject {
    Q_OBJECT

private slots:
    void sseEventsSurviveAnyCut_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("events");
        QTest::newRow("lf") << QByteArray("data: a\n\ndata: b\n\n") << QList<QByteArray> { "a", "b" };
        QTest::newRow("crlf") << QByteArray("data: a\r\n\r\ndata: b\r\n\r\n") << QList<QByteArray> { "a", "b" };
        // A lone CR ends a line too, so two in a row end an event. The final LF belongs to the CR
        // before it and must not produce another event, even when it arrives in a later call.
        QTest::newRow("lone cr") << QByteArray("data: a\r\rdata: b\r\r\n") << QList<QByteArray> { "a", "b" };
        // Two data lines form one event, joined by a line feed. The space after the colon is
        // optional.
        QTest::newRow("multi-line data") << QByteArray("data: one\ndata:two\n\n") << QList<QByteArray> { "one\ntwo" };
        // The keep-alive and retry blocks are closed by a blank line but carry no data, so they
        // yield no event.
        QTest::newRow("comments, names and ids skipped")
            << QByteArray(": keep-alive\n\nevent: x\nid: 3\ndata: {\"k\":1}\n\nretry: 5\n\n") << QList<QByteArray> { "{\"k\":1}" };
        // The second data line is complete, but no blank line closes its event, so b is not handed
        // out.
        QTest::newRow("unfinished event held back") << QByteArray("data: a\n\ndata: b\n") << QList<QByteArray> { "a" };
        // These characters take three or four bytes each, so the bytewise run cuts inside them.
        QTest::newRow("utf-8") << QByteArray("data: 你好😀\n\n") << QList<QByteArray> { QByteArray("你好😀") };
    }

    // Fed whole and fed one byte at a time, the same events come out.
    void sseEventsSurviveAnyCut()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, events);
        SseDecoder whole;
        QCOMPARE(whole.feed(stream), events);
        SseDecoder bytewise;
        QList<QByteArray> got;
        // A call that completes no event returns an empty list, so appending every result gathers
        // the events in order.
        for (char c : stream)
            got += bytewise.feed(QByteArray(1, c));
        QCOMPARE(got, events);
    }

    void chunksAreRead()
    {
        ChatStream stream;
        QVERIFY(stream.take("{\"choices\":[{\"delta\":{\"role\":\"assistant\",\"reasoning_content\":\"hm\"}}]}"));
        QVERIFY(stream.take("{\"choices\":[{\"delta\":{\"reasoning_content\":\"m.\"}}]}"));
        QVERIFY(stream.take("{\"choices\":[{\"delta\":{\"content\":\"Hi\",\"reasoning_content\":null}}]}"));
        // Index 1 arrives before index 0. Calls are kept in order of arrival, which is why id b is
        // expected first below.
        QVERIFY(stream.take("{\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":1,\"id\":\"b\",\"function\":{\"name\":\"calculator\",\"arguments\":\"\"}}]}}]}"));
        QVERIFY(stream.take("{\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":0,\"id\":\"a\",\"function\":{\"name\":\"current_time\",\"arguments\":\"{}\"}}]}}]}"));
        // This fragment has neither id nor name; its index alone ties it to call b, whose
        // arguments were empty so far.
        QVERIFY(stream.take("{\"choices\":[{\"delta\":{\"tool_calls\":[{\"index\":1,\"function\":{\"arguments\":\"{\\\"expression\\\":\\\"1+1\\\"}\"}}]}}]}"));
        QVERIFY(stream.take("{\"choices\":[{\"delta\":{},\"finish_reason\":\"tool_calls\"}]}"));
        QVERIFY(stream.take("{\"choices\":[],\"usage\":{\"prompt_tokens\":9,\"completion_tokens\":4,\"total_tokens\":13}}"));
        // The finish reason and the usage chunk have both been read by now, yet the stream is not
        // done until [DONE] arrives.
        QVERIFY(!stream.done());
        QVERIFY(stream.take("[DONE]"));
        QVERIFY(stream.done());

        const QList<ModelPiece> pieces = stream.takePieces();
        // Neighbouring text of one kind is merged, so "hm" and "m." become "hmm.", and the null
        // reasoning_content adds no piece.
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(pieces[0].kind, ModelPiece::Reasoning);
        QCOMPARE(pieces[0].text, QStringLiteral("hmm."));
        QCOMPARE(pieces[1].kind, ModelPiece::Content);
        QCOMPARE(pieces[1].text, QStringLiteral("Hi"));
        // Taking the pieces empties the queue; the tool calls stay readable.
        QVERIFY(stream.takePieces().isEmpty());
        QCOMPARE(stream.toolCalls().size(), 2);
        QCOMPARE(stream.toolCalls()[0].id, QStringLiteral("b"));
        QCOMPARE(stream.toolCalls()[0].arguments, QStringLiteral("{\"expression\":\"1+1\"}"));
        QCOMPARE(stream.toolCalls()[1].name, QStringLiteral("current_time"));
        QCOMPARE(stream.finishReason(), QStringLiteral("tool_calls"));
        QCOMPARE(stream.promptTokens(), std::optional<qint64>(9));
        QCOMPARE(stream.completionTokens(), std::optional<qint64>(4));
    }

    void badChunksAreErrors_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        QTest::newRow("not json") << QByteArray("{\"choices\":") << QStringLiteral("The model server sent an event that is not JSON.");
        // The byte 0xff cannot occur in valid UTF-8, so the event fails as a whole instead of
        // passing on damaged text.
        QTest::newRow("invalid utf-8") << QByteArray("{\"choices\":[{\"delta\":{\"content\":\"\xff\"}}]}")
                                       << QStringLiteral("The model server sent an event that is not JSON.");
        // The server's own message is passed on, whether the error is an object with a message or
        // a plain string.
        QTest::newRow("error object") << QByteArray("{\"error\":{\"message\":\"overloaded\",\"type\":\"server_error\"}}") << QStringLiteral("overloaded");
        QTest::newRow("error string") << QByteArray("{\"error\":\"quota exceeded\"}") << QStringLiteral("quota exceeded");
    }

    void badChunksAreErrors()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        ChatStream stream;
        QVERIFY(!stream.take(data));
        QCOMPARE(stream.error(), error);
    }

    void calculatorComputes_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        QTest::newRow("precedence") << "2 + 3 * 4" << "14";
        QTest::newRow("parentheses") << "(2 + 3) * 4" << "20";
        QTest::newRow("left to right") << "10 - 4 - 3" << "3";
        QTest::newRow("division") << "7 / 2" << "3.5";
        QTest::newRow("modulo") << "17 % 5" << "2";
        // Grouped from the right this is 2 ^ 9 = 512; from the left it would be 8 ^ 2 = 64.
        QTest::newRow("power is right-associative") << "2 ^ 3 ^ 2" << "512";
        // The power binds tighter than the sign: -(2 ^ 2), not (-2) ^ 2, which would be 4.
        QTest::newRow("minus before a power") << "-2 ^ 2" << "-4";
        QTest::newRow("negative exponent") << "2 ^ -1" << "0.5";
        QTest::newRow("unary signs") << "--3 + +2" << "5";
        QTest::newRow("exponent notation") << "1.5e3 + 2E-1" << "1500.2";
        QTest::newRow("functions and constants") << "sqrt(16) + abs(-2) + round(pi)" << "9";
        // log has base 10 and ln base e, giving 3 + 1.
        QTest::newRow("logarithms") << "log(1000) + ln(e)" << "4";
        // As doubles the sum is slightly above 0.3, so formatNumber must round the last digits
        // away.
        QTest::newRow("fractions") << "0.1 + 0.2" << "0.3";
        QTest::newRow("large") << "2^40" << "1099511627776";
        QTest::newRow("huge") << "10^20" << "1e+20";
        QTest::newRow("multiplication signs") << QString::fromUtf8("6 × 7 ÷ 2") << "21";
    }

    void calculatorComputes()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        const CalculatorResult r = calculate(expression);
        // A failed check leaves the slot here, so the value below is read only when there is one.
        QVERIFY2(r.value, qPrintable(r.error));
        QCOMPARE(formatNumber(*r.value), result);
    }

    void calculatorRefuses_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << " " << "the expression is empty";
        QTest::newRow("division by zero") << "1 / (2 - 2)" << "division by zero";
        QTest::newRow("unclosed") << "(1 + 2" << "a ')' is missing";
        QTest::newRow("dangling operator") << "1 +" << "the expression ends too early";
        QTest::newRow("code is not run") << "system(\"ls\")" << "unknown name 'system'";
        // Positions count from 1 and include the space.
        QTest::newRow("trailing text") << "2 2" << "unexpected '2' at position 3";
        // 10 ^ 400 overflows a double to infinity and sqrt(-1) gives NaN; both end in the same
        // message.
        QTest::newRow("not finite") << "10 ^ 400" << "the result is not a finite number";
        QTest::newRow("domain") << "sqrt(-1)" << "the result is not a finite number";
        // At 401 characters this stays below the length limit, so the nesting limit is what
        // refuses it.
        QTest::newRow("deep nesting") << QString(200, QLatin1Char('(')) + "1" + QString(200, QLatin1Char(')'))
                                      << "the expression is nested too deeply";
        QTest::newRow("too long") << QString(1001, QLatin1Char('1')) << "the expression is longer than 1000 characters";
    }

    void calculatorRefuses()
    {
        QFETCH(QString, expression);
        QFETCH(QString, error);
        const CalculatorResult r = calculate(expression);
        QVERIFY(!r.value);
        QCOMPARE(r.error, error);
    }
};

QTEST_GUILESS_MAIN(TestKernelModelParts)
#include "tst_kernel_model_parts.moc"
