/*
 * Derives a file name from a conversation title in stages: replace unwanted characters, strip the
 * ends, cut to the byte limit, fall back to a fixed name, add the extension. The order matters,
 * since a cut can bare a new dot or space at the end and stripping can leave nothing.
 */
#include "export/domain/export_file_name.h"

namespace {

// Bytes are what file systems count; 120 leaves room for the extension and a suffix.
constexpr qsizetype kMaxNameBytes = 120;

// Surrogates refused here are unpaired ones, as the caller copies valid pairs before asking.
bool refused(QChar c)
{
    static const QString reserved = QStringLiteral("<>:\"/\\|?*");
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
        || c.category() == QChar::Other_NotAssigned || c.isSurrogate() || reserved.contains(c);
}

} // namespace

QString exportFileName(const QString& title, ExportFormat format)
{
    QString name;
    // Starting as true keeps refused characters at the front from leaving a space. Later runs
    // shrink to one space: "a / b: c" becomes "a b c".
    bool lastWasSpace = true;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title[i];
        if (c.isHighSurrogate() && i + 1 < title.size() && title[i + 1].isLowSurrogate()) {
            name += c;
            name += title[++i];
            lastWasSpace = false;
            continue;
        }
        if (c.isSpace() || refused(c)) {
            if (!lastWasSpace)
                name += QLatin1Char(' ');
            lastWasSpace = true;
            continue;
        }
        name += c;
        lastWasSpace = false;
    }
    // Leading dots hide the file or name "..", trailing dots and spaces are dropped by Windows.
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    while (name.toUtf8().size() > kMaxNameBytes) {
        // A surrogate pair goes as a whole, since half of it would be an invalid character. The
        // size is measured again after each cut, as a character can take one to four bytes in
        // UTF-8.
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
        while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
            name.chop(1);
    }
    static const QStringList deviceNames { QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
        QStringLiteral("NUL") };
    if (name.isEmpty() || deviceNames.contains(name.toUpper()))
        name = QStringLiteral("conversation");
    return name + QLatin1Char('.') + exportFormatExtension(format);
}
