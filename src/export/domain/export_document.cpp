/*
 * Builds the document that exports start from and holds the small text rules around it: format
 * names, file extensions, role labels, times and single-line text. The functions keep no state and
 * depend on neither the user's locale nor time zone, so the same input gives the same text on
 * different machines.
 */
#include "export/domain/export_document.h"

#include "chat/data/transcript_mapper.h"

#include <QLocale>
#include <QTimeZone>

ExportDocument ExportDocument::fromEntries(QString sessionId, QString title, const std::vector<TranscriptEntry>& entries)
{
    ExportDocument document;
    document.sessionId = std::move(sessionId);
    document.title = std::move(title);
    document.messages = TranscriptMapper().toMessages(entries);
    return document;
}

// The match is exact and case-sensitive: "markdown" is accepted beside "md", while "HTML" gives
// nothing.
std::optional<ExportFormat> exportFormatNamed(const QString& name)
{
    if (name == QLatin1String("md") || name == QLatin1String("markdown"))
        return ExportFormat::markdown;
    if (name == QLatin1String("html"))
        return ExportFormat::html;
    return std::nullopt;
}

QString exportFormatExtension(ExportFormat format)
{
    return format == ExportFormat::html ? QStringLiteral("html") : QStringLiteral("md");
}

QString exportRoleLabel(MessageRole role)
{
    // There is no default branch, so a compiler can warn when a new role lacks a label.
    switch (role) {
    case MessageRole::user:
        return QStringLiteral("User");
    case MessageRole::assistant:
        return QStringLiteral("Assistant");
    case MessageRole::thinking:
        return QStringLiteral("Reasoning");
    case MessageRole::verify:
        return QStringLiteral("Verifier");
    case MessageRole::tool:
        return QStringLiteral("Tool");
    case MessageRole::system:
        return QStringLiteral("System");
    }
    return QString();
}

QString exportTimeLabel(const QDateTime& at)
{
    if (!at.isValid())
        return QString();
    // The C locale keeps digits and layout fixed, and the quotes make UTC literal text in the
    // pattern. 10:05 at an offset of +01:00 is written as 09:05 UTC.
    return QLocale::c().toString(at.toTimeZone(QTimeZone::utc()), QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
}

QString exportOneLine(const QString& text)
{
    QString out = text;
    // Characters are replaced one for one, so a Windows line break leaves two spaces: "a\r\nb"
    // becomes "a", two spaces, "b". The two code points are Unicode's line and paragraph
    // separators.
    for (QChar& c : out) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    return out.trimmed();
}
