#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

enum class LogLevel { trace, debug, info, warn, error };

// Fields keep the order in which the caller lists them.
using LogFields = std::vector<std::pair<QString, QVariant>>;

class OrvaneLogger {
public:
    // The diagnostic channel: severity (800 info, 900 warn, 1000 error), source name, line.
    using Sink = std::function<void(int severity, const QString& source, const QString& line)>;
    using ErrorStream = std::function<void(const QString& text)>;

    explicit OrvaneLogger(LogLevel minimum = LogLevel::info);

    static OrvaneLogger& root();

    void info(const QString& message, const LogFields& fields = {});
    void warn(const QString& message, const LogFields& fields = {});
    void error(const QString& message, const LogFields& fields = {});

    LogLevel minimum() const { return _minimum; }

    // Test seams; passing nothing restores the default.
    void setSink(Sink sink);
    void setErrorStream(ErrorStream stream);

    static QString renderLine(const QString& message, const LogFields& fields);
    static QString valueText(const QVariant& value);

private:
    void _log(LogLevel level, const QString& message, const LogFields& fields);

    LogLevel _minimum;
    Sink _sink;
    ErrorStream _errorStream;
};
