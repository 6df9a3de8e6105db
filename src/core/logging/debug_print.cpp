/*
 * Writes a line as UTF-8 to standard error and flushes it at once.
 */
#include "core/logging/debug_print.h"

#include <cstdio>

void debugPrint(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
