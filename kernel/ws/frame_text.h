#pragma once

#include "core/json/json.h"

#include <QString>
#include <QStringView>
#include <string>

// A text sliced by UTF-16 code units may hold half of a surrogate pair. UTF-8 has
// no form for that, so such a half is carried in the event as its three-byte
// surrogate form and written to the wire as a "\uXXXX" escape, which JSON allows
// (the JSON library's own writer refuses it).

// UTF-8, with every lone half in its three-byte form.
std::string utf8KeepingHalves(QStringView text);

// The JSON text of an event. Top-level string members may hold halves made by
// utf8KeepingHalves; everything else is written as usual.
QString frameText(const Json& event);
