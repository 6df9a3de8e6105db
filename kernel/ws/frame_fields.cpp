/*
 * Checks the members of incoming JSON frames and throws FrameError for what breaks a rule; the
 * dispatcher catches it and sends it as an error event. The readers take the conversation id along
 * so that the error can name it. An optional member counts as absent when it is missing or null,
 * but a wrong type is still an error.
 */
#include "ws/frame_fields.h"

#include <QUuid>

namespace {
// Compared with the decoded size; 5,242,880 bytes take about 7 million Base64 characters in the
// frame.
constexpr qint64 kMaxImageBytes = 5 * 1024 * 1024;
} // namespace

Json errorEvent(const QString& code, const QString& message, const QString& sessionId)
{
    Json e = Json::object();
    e["type"] = "error";
    e["code"] = toStd(code);
    e["message"] = toStd(message);
    if (!sessionId.isEmpty())
        e["sessionId"] = toStd(sessionId);
    return e;
}

FrameError invalid(const QString& message, const QString& sessionId)
{
    return FrameError { QStringLiteral("invalid_frame"), message, sessionId };
}

QString requiredString(const Json& f, const char* key, const QString& sessionId)
{
    const auto v = json::string(f, key);
    if (!v)
        throw invalid(QStringLiteral("'%1' must be a string").arg(QLatin1String(key)), sessionId);
    return *v;
}

std::optional<QString> optionalString(const Json& f, const char* key, const QString& sessionId)
{
    const Json* m = json::member(f, key);
    if (!m || m->is_null())
        return std::nullopt;
    if (!m->is_string())
        throw invalid(QStringLiteral("'%1' must be a string").arg(QLatin1String(key)), sessionId);
    return toQ(m->get<std::string>());
}

// QUuid also reads the form in braces, which has 38 characters; the length test leaves only the
// plain 36. The nil UUID fails too.
bool isUuid(const QString& s) { return s.size() == 36 && !QUuid::fromString(s).isNull(); }

QString sessionIdOf(const Json& f)
{
    const QString id = requiredString(f, "sessionId");
    if (!isUuid(id))
        throw invalid(QStringLiteral("'sessionId' must be a UUID"));
    return id;
}

Json validatedAttachments(const Json& f, const QString& sid, QString& mime, qint64& bytes)
{
    const Json* list = json::member(f, "attachments");
    if (!list || list->is_null())
        return Json::array();
    if (!list->is_array() || list->size() > 1)
        throw invalid(QStringLiteral("'attachments' is a list with at most one image"), sid);
    Json out = Json::array();
    for (const Json& a : *list) {
        const auto m = json::string(a, "mime");
        const auto data = json::string(a, "dataBase64");
        if (!m || !m->startsWith(QLatin1String("image/")) || !data || data->isEmpty())
            throw invalid(QStringLiteral("an attachment needs an image 'mime' and 'dataBase64'"), sid);
        // Without this option the decoder skips foreign characters, and damaged input would pass
        // as different data.
        const auto decoded = QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw invalid(QStringLiteral("'dataBase64' is not Base64"), sid);
        if ((*decoded).size() > kMaxImageBytes)
            throw FrameError { QStringLiteral("attachment_too_large"), QStringLiteral("Images are limited to 5 MB"), sid };
        // Runs at most once because of the size check above. Without an image the caller's values
        // stay as they were.
        mime = *m;
        bytes = (*decoded).size();
        // Only the two checked members are copied, so extra ones never reach the stored message.
        out.push_back(Json { { "mime", toStd(*m) }, { "dataBase64", toStd(*data) } });
    }
    return out;
}
