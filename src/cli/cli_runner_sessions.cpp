// The conversation list.
#include "cli/cli_runner.h"

#include "cli/session_list_line.h"
#include "core/json/json.h"
#include "core/kernel_api/kernel_api_endpoints.h"
#include "core/kernel_api/kernel_api_http_client.h"

QCoro::Task<void> CliRunner::_sessions()
{
    std::optional<QString> cursor;
    // The cap keeps a server that always sends another cursor from holding the loop forever.
    for (int page = 0; page < 1000; ++page) {
        const Json body = co_await _services.http->getJson(KernelApiEndpoints::sessionsList(cursor));
        // A body without "items" counts as an empty page; "items" of another type, null included,
        // ends the run with a failure.
        const Json items = body.is_object() ? body.value("items", Json::array()) : Json::array();
        if (!items.is_array())
            throw CliFailure(QStringLiteral("the server sent an unreadable conversation list"));
        for (const Json& item : items) {
            if (!item.is_object())
                continue;
            if (_options.json) {
                _output.data(QString::fromStdString(item.dump()));
                continue;
            }
            _output.text(sessionListLine(item));
        }
        // Must be read after the page is printed and before the next request; an absent or
        // non-string cursor marks the last page.
        cursor = json::string(body, "nextCursor");
        if (!cursor)
            break;
    }
    _finish(CliExit::ok);
}
