/*
 * Turns the rows of the conversation view into JSON objects. A row carries its key, its kind and
 * an array of messages, each built by the same function that also serves single messages. Optional
 * message members are written only when they hold something, so a reader must take absence as "not
 * set".
 */
#include "cli/display_rows_json.h"

namespace {

std::string std8(const QString& s) { return s.toStdString(); }

const char* kindName(ChatListItem::Kind kind)
{
    switch (kind) {
    case ChatListItem::Kind::toolRun:
        return "toolRun";
    case ChatListItem::Kind::working:
        return "working";
    case ChatListItem::Kind::message:
        break;
    }
    return "message";
}

} // namespace

Json chatMessageToJson(const ChatMessage& m)
{
    Json out = Json::object();
    out["id"] = std8(m.id);
    out["role"] = std8(messageRoleName(m.role));
    out["text"] = std8(m.text);
    out["streaming"] = m.streaming;
    if (m.cancelled)
        out["cancelled"] = true;
    // Converted to UTC first, so 12:00 at +02:00 is written as 10:00:00.000Z whatever the
    // machine's zone.
    if (m.createdAt)
        out["createdAt"] = std8(m.createdAt->toUTC().toString(Qt::ISODateWithMs));
    if (m.toolUseId)
        out["toolUseId"] = std8(*m.toolUseId);
    if (m.toolName)
        out["toolName"] = std8(*m.toolName);
    if (m.toolInput)
        out["toolInput"] = *m.toolInput;
    // Written even when false, so a tool still at work shows both flags as false.
    if (m.role == MessageRole::tool) {
        out["toolCompleted"] = m.toolCompleted;
        out["toolErrored"] = m.toolErrored;
    }
    // Only the presence is told; the package itself is not copied out.
    if (m.visualPackageJson)
        out["hasVisualPackage"] = true;
    if (m.image)
        out["imageMime"] = std8(m.image->mime);
    if (m.promptTokens)
        out["promptTokens"] = *m.promptTokens;
    if (m.completionTokens)
        out["completionTokens"] = *m.completionTokens;
    if (m.verdictAction)
        out["verdictAction"] = std8(*m.verdictAction);
    if (m.verdictDeficiency)
        out["verdictDeficiency"] = std8(*m.verdictDeficiency);
    return out;
}

Json displayRowToJson(const ChatListItem& row)
{
    Json out = Json::object();
    out["key"] = std8(row.key);
    out["kind"] = kindName(row.kind());
    Json messages = Json::array();
    // Entries are dereferenced unchecked, so a row must not hold a null one.
    for (const ChatMessagePtr& m : row.entries())
        messages.push_back(chatMessageToJson(*m));
    out["messages"] = std::move(messages);
    return out;
}
