/*
 * Evaluates an arithmetic expression while reading it, without building a tree. Each precedence
 * level is a method that calls the next tighter one: expression() for sums, term() for products,
 * unary() for signs, power() and primary(), which returns to expression() for parentheses. All of
 * them advance the shared position _pos. Any error is thrown as a Failure, which calculate() turns
 * into a result with a message.
 */
#include "model/calculator.h"

#include <cmath>
#include <numbers>

namespace {

constexpr qsizetype kMaxLength = 1000;
constexpr int kMaxDepth = 64;

struct Failure {
    QString message;
};

// Keeps a reference to the text, so the string must outlive the parser. Use an instance for one
// parseAll() only, since _pos and _depth are not reset.
class Parser {
public:
    explicit Parser(const QString& text) : _text(text) { }

    double parseAll()
    {
        const double v = expression();
        skipSpace();
        // Text left over is an error, so "2 3" is refused at position 3 and not read as 2.
        // Positions in messages count from 1.
        if (_pos < _text.size())
            throw Failure { QStringLiteral("unexpected '%1' at position %2").arg(_text[_pos]).arg(_pos + 1) };
        return v;
    }

private:
    void skipSpace()
    {
        while (_pos < _text.size() && _text[_pos].isSpace())
            ++_pos;
    }
    // Skips spaces first, even when the character then does not match, and moves past the
    // character only on a match.
    bool accept(QChar c)
    {
        skipSpace();
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }
    // Bounds the recursion so that long runs of parentheses or signs cannot exhaust the stack.
    // Both expression() and unary() count, so a pair of parentheses costs two levels and a sign
    // one: 31 nested pairs around a number reach 64 and pass, 32 fail. The count is not restored
    // after a throw, as the parser is then discarded.
    void enter()
    {
        if (++_depth > kMaxDepth)
            throw Failure { QStringLiteral("the expression is nested too deeply") };
    }

    // The loop makes operators of equal rank group from the left: 10-4-3 is (10-4)-3 = 3.
    double expression()
    {
        enter();
        double v = term();
        while (true) {
            if (accept(QLatin1Char('+')))
                v += term();
            else if (accept(QLatin1Char('-')))
                v -= term();
            else
                break;
        }
        --_depth;
        return v;
    }

    double term()
    {
        double v = unary();
        while (true) {
            if (accept(QLatin1Char('*')) || accept(QChar(0x00D7))) {
                v *= unary();
            } else if (accept(QLatin1Char('/')) || accept(QChar(0x00F7))) {
                const double d = unary();
                if (d == 0)
                    throw Failure { QStringLiteral("division by zero") };
                v /= d;
            } else if (accept(QLatin1Char('%'))) {
                const double d = unary();
                if (d == 0)
                    throw Failure { QStringLiteral("division by zero") };
                // fmod keeps the sign of the left operand and accepts fractions: -7 % 3 is -1, and
                // 5.5 % 2 is 1.5.
                v = std::fmod(v, d);
            } else {
                break;
            }
        }
        return v;
    }

    double unary()
    {
        enter();
        double v;
        if (accept(QLatin1Char('-')))
            v = -unary();
        else if (accept(QLatin1Char('+')))
            v = unary();
        else
            v = power();
        --_depth;
        return v;
    }

    // Right-associative, and binds tighter than a leading minus on its left: -2^2 is -4.
    double power()
    {
        const double base = primary();
        // The exponent is read by unary(), which allows a sign and a further power: 2^-1 is 0.5,
        // and 2^3^2 is 2^9 = 512.
        if (accept(QLatin1Char('^')))
            return std::pow(base, unary());
        return base;
    }

    double primary()
    {
        skipSpace();
        if (_pos >= _text.size())
            throw Failure { QStringLiteral("the expression ends too early") };
        if (accept(QLatin1Char('('))) {
            const double v = expression();
            if (!accept(QLatin1Char(')')))
                throw Failure { QStringLiteral("a ')' is missing") };
            return v;
        }
        const QChar c = _text[_pos];
        if (c.isDigit() || c == QLatin1Char('.'))
            return number();
        if (c.isLetter())
            return name();
        throw Failure { QStringLiteral("unexpected '%1' at position %2").arg(c).arg(_pos + 1) };
    }

    double number()
    {
        const qsizetype start = _pos;
        while (_pos < _text.size() && (_text[_pos].isDigit() || _text[_pos] == QLatin1Char('.')))
            ++_pos;
        // The exponent is taken only if a digit follows. "2e3" is 2000, but in "2e" the letter
        // stays unread and parseAll() reports it.
        if (_pos < _text.size() && (_text[_pos] == QLatin1Char('e') || _text[_pos] == QLatin1Char('E'))) {
            qsizetype p = _pos + 1;
            if (p < _text.size() && (_text[p] == QLatin1Char('+') || _text[p] == QLatin1Char('-')))
                ++p;
            if (p < _text.size() && _text[p].isDigit()) {
                _pos = p;
                while (_pos < _text.size() && _text[_pos].isDigit())
                    ++_pos;
            }
        }
        bool ok = false;
        // The scan above lets several dots through, so "1.2.3" arrives here whole and is refused
        // as one bad number.
        const double v = QStringView(_text).mid(start, _pos - start).toDouble(&ok);
        if (!ok)
            throw Failure { QStringLiteral("'%1' is not a number").arg(_text.mid(start, _pos - start)) };
        return v;
    }

    double name()
    {
        const qsizetype start = _pos;
        while (_pos < _text.size() && _text[_pos].isLetter())
            ++_pos;
        // Only letters form a name and case is ignored, so "PI" works.
        const QString word = _text.mid(start, _pos - start).toLower();
        if (word == QLatin1String("pi"))
            return std::numbers::pi;
        if (word == QLatin1String("e"))
            return std::numbers::e;
        using Fn = double (*)(double);
        static const struct {
            const char* name;
            Fn fn;
        } functions[] = {
            { "sqrt", [](double x) { return std::sqrt(x); } },
            { "abs", [](double x) { return std::fabs(x); } },
            { "ln", [](double x) { return std::log(x); } },
            { "log", [](double x) { return std::log10(x); } },
            { "sin", [](double x) { return std::sin(x); } },
            { "cos", [](double x) { return std::cos(x); } },
            { "tan", [](double x) { return std::tan(x); } },
            { "round", [](double x) { return std::round(x); } },
            { "floor", [](double x) { return std::floor(x); } },
            { "ceil", [](double x) { return std::ceil(x); } },
        };
        // A new function needs only a row in the table. Arguments outside a function's domain are
        // not checked here: sqrt(-1) gives NaN, which calculate() rejects.
        for (const auto& f : functions) {
            if (word != QLatin1String(f.name))
                continue;
            if (!accept(QLatin1Char('(')))
                throw Failure { QStringLiteral("'%1' needs its argument in parentheses").arg(word) };
            const double arg = expression();
            if (!accept(QLatin1Char(')')))
                throw Failure { QStringLiteral("a ')' is missing") };
            return f.fn(arg);
        }
        throw Failure { QStringLiteral("unknown name '%1'").arg(word) };
    }

    const QString& _text;
    qsizetype _pos = 0;
    int _depth = 0;
};

} // namespace

CalculatorResult calculate(const QString& expression)
{
    if (expression.trimmed().isEmpty())
        return { std::nullopt, QStringLiteral("the expression is empty") };
    if (expression.size() > kMaxLength)
        return { std::nullopt, QStringLiteral("the expression is longer than %1 characters").arg(kMaxLength) };
    try {
        const double v = Parser(expression).parseAll();
        // Catches overflow such as 10^400 as well as NaN.
        if (!std::isfinite(v))
            return { std::nullopt, QStringLiteral("the result is not a finite number") };
        // Turns negative zero, the value of "-0", into plain zero.
        return { v == 0 ? 0.0 : v, {} };
    } catch (const Failure& f) {
        return { std::nullopt, f.message };
    }
}

QString formatNumber(double value)
{
    // The size limit keeps the cast within qint64 and also keeps infinity away from it. 15 digits
    // hide binary rounding, so 0.1+0.2 prints as 0.3, while 1e15 itself takes the second path and
    // prints as 1e+15.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}
