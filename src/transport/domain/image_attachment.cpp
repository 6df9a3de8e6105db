/*
 * Writes an image's type and Base64 text as a JSON object.
 */
#include "transport/domain/image_attachment.h"

Json ImageAttachment::toJson() const
{
    Json out = Json::object();
    out["mime"] = json::str(mime);
    out["dataBase64"] = json::str(dataBase64);
    return out;
}
