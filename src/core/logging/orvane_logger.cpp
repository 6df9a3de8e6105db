/*
 * Turns a message and its fields into one line and hands it to replaceable outputs. The calls
 * info, warn and error all go through _log, which drops what lies below the minimum level, renders
 * the line once and passes it to the sink. Warnings and errors then also go to the error stream,
 * with a prefix for the level. By default the sink is a Qt logging category and the error stream
 * is standard error.
 */
#include "core/logging/orvane_logger.h"

#include <QLoggingCategory>
#include <QStringList>
#include <cstdio>

// The threshold is warning, so the debug lines of the default sink stay hidden until a logging
// rule enables them.
Q_LOGGING_CATEGORY(lcOrvane, "orvane", QtWarningMsg)

namespace {

void defaultSink(int severity, const QString&, const QString& line)
{
    // Developers switch this channel on with QT_LOGGING_RULES="orvane.debug=true".
    qCDebug(lcOrvane).noquote() << severity << line;
}

void defaultErrorStream(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

OrvaneLogger::OrvaneLogger(LogLevel minimum)
    : _minimum(minimum)
    , _sink(defaultSink)
    , _errorStream(defaultErrorStream)
{
}

OrvaneLogger& OrvaneLogger::root()
{
    static OrvaneLogger instance(LogLevel::info);
    return instance;
}

void OrvaneLogger::info(const QString& message, const LogFields& fields) { _log(LogLevel::info, message, fields); }
void OrvaneLogger::warn(const QString& message, const LogFields& fields) { _log(LogLevel::warn, message, fields); }
void OrvaneLogger::error(const QString& message, const LogFields& fields) { _log(LogLevel::error, message, fields); }

// Calling an empty std::function throws, so an empty sink is replaced here and _log can call _sink
// unchecked.
void OrvaneLogger::setSink(Sink sink) { _sink = sink ? std::move(sink) : Sink(defaultSink); }
void OrvaneLogger::setErrorStream(ErrorStream stream)
{
    _errorStream = stream ? std::move(stream) : ErrorStream(defaultErrorStream);
}

QString OrvaneLogger::valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

QString OrvaneLogger::renderLine(const QString& message, const LogFields& fields)
{
    if (fields.empty())
        return message;
    // Message "saved" with the fields id 7 and ok true becomes "saved id=7 ok=true".
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(fields.size()));
    for (const auto& [key, value] : fields)
        parts << key + QLatin1Char('=') + valueText(value);
    return message + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
}

void OrvaneLogger::_log(LogLevel level, const QString& message, const LogFields& fields)
{
    if (level < LogLevel::info || level < _minimum)
        return;
    const QString line = renderLine(message, fields);
    const int severity = level == LogLevel::info ? 800 : level == LogLevel::warn ? 900 : 1000;
    _sink(severity, QStringLiteral("orvane"), line);
    if (level == LogLevel::warn)
        _errorStream(QStringLiteral("[WARN] ") + line);
    else if (level == LogLevel::error)
        _errorStream(QStringLiteral("[ERROR] ") + line);
}
