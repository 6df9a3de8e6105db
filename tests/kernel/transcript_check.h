#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the transcript of one answer must hold, rebuilt from its streamed events the way the
// client builds its message list: runs of deltas are one entry each, a tool call with its
// result is one entry, an error is one system entry, answer_replace withdraws the open answer.
struct ExpectedEntry {
    QString type;
    QString text;        // content, or a tool's description
    bool isError = false;
    QString visualPackage;
};

QList<ExpectedEntry> expectedTranscript(const QList<Json>& events);
// The transcript entries as ExpectedEntry values, to compare with the above.
QList<ExpectedEntry> storedTranscript(const Json& entries);
QString describe(const QList<ExpectedEntry>& entries);
bool operator==(const ExpectedEntry& a, const ExpectedEntry& b);
// All text of the given delta type, joined.
QString streamedText(const QList<Json>& events, const char* deltaType = "content_delta");
