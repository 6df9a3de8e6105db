#pragma once

#include "core/json/json.h"

#include <QString>
#include <optional>
#include <vector>

// The member rules every server event follows. Each throws ServerEventFormatError
// naming the member when it is missing or of the wrong type. Values are moved out
// of the parsed frame rather than copied: a copy of a deeply nested value recurses.
namespace server_event_members {

Json* find(Json& obj, const char* key);
QString requiredString(Json& obj, const char* key);
// A required string that is one piece of a streamed text: lone surrogate halves
// the reader kept in it (the frame's "delta") stay halves, to be joined by whoever
// appends the pieces.
QString requiredPiece(Json& obj, const char* key);
std::optional<QString> optionalString(Json& obj, const char* key);
bool requiredBool(Json& obj, const char* key);
std::optional<bool> optionalBool(Json& obj, const char* key);
// A JSON integer that fits 64 bits; 1.0 is a fraction on the wire and fails.
std::optional<qint64> optionalInt(Json& obj, const char* key);
// Any number, truncated toward zero; values past the 64-bit range saturate.
std::optional<qint64> optionalNumberAsInt(Json& obj, const char* key);
// An object, or an empty one when absent or null.
Json optionalObject(Json& obj, const char* key);
// Keeps the elements that are objects, in order, and skips the others.
std::vector<Json> objectList(Json& obj, const char* key);
// Any value, null when absent.
Json anyValue(Json& obj, const char* key);

} // namespace server_event_members
