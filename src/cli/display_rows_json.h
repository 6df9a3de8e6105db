#pragma once

#include "chat/domain/chat_list_item.h"
#include "core/json/json.h"

// One display row as the client prints it: its key, its kind ("message",
// "toolRun" or "working") and its entries with role, text, tool fields and stats.
// Image bytes are left out; only their type is named.
Json displayRowToJson(const ChatListItem& row);
Json chatMessageToJson(const ChatMessage& message);
