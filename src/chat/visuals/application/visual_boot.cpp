/*
 * Builds the scripts that boot and dispose of a visual in its web page. visualBootPayloadJson
 * turns a package into JSON text already escaped for an inline script, and bootScript inserts such
 * text unquoted, as a JavaScript expression. Ids go in as string literals made by jsonString.
 */
#include "chat/visuals/application/visual_boot.h"

#include <QJsonDocument>
#include <QJsonArray>

namespace visuals {

namespace {
QString jsonString(const QString& text)
{
    // A one-element array written out, minus its brackets: the string as JSON.
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // For the text ab the array is ["ab"], 6 bytes; taking 4 bytes from index 1 leaves "ab" with
    // its quotes.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

OrderedJson utf8(const QString& text) { return text.toStdString(); }

// Safe inside an inline script: "</script" and the line separators that old engines
// take for line ends cannot appear raw.
QString scriptSafe(std::string json)
{
    QString out = QString::fromStdString(json);
    // In JSON these sequences can occur only inside strings, where the escaped forms mean the same
    // characters, so the page still reads the original values: "</b>" is sent as "<\/b>".
    out.replace(QLatin1String("</"), QLatin1String("<\\/"));
    out.replace(QChar(0x2028), QLatin1String("\\u2028"));
    out.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return out;
}
}

std::optional<QString> visualBootPayloadJson(const AnyVisualPackage& package)
{
    if (const auto* local = std::get_if<LocalVisualPackage>(&package)) {
        OrderedJson p = OrderedJson::object();
        p["visualId"] = utf8(local->visualId);
        p["html"] = utf8(local->html);
        p["css"] = utf8(local->css);
        p["js"] = utf8(local->js);
        p["data"] = local->data;
        // Starts as an array so that a package without interactions sends [] and not null.
        OrderedJson interactions = OrderedJson::array();
        for (const QString& name : local->interactions)
            interactions.push_back(utf8(name));
        p["interactions"] = interactions;
        p["theme"] = OrderedJson::object();
        // The replace handler keeps dump from throwing on invalid UTF-8 in the package's data.
        return scriptSafe(p.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
    }
    if (const auto* chart = std::get_if<EChartsVisualPackage>(&package)) {
        OrderedJson p = OrderedJson::object();
        p["visualId"] = utf8(chart->visualId);
        // Only the chart payload carries this key; the one for a local package has none.
        p["kind"] = "echarts_spec";
        p["option"] = chart->option;
        p["estimatedHeight"] = chart->estimatedHeight;
        return scriptSafe(p.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
    }
    return std::nullopt;
}

QString bootScript(const QString& visualId, const QString& payloadJson)
{
    const QString id = jsonString(visualId);
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a "%2" inside the payload would itself be replaced by the id.
    return QStringLiteral("(function () {\n"
                          "  try { window.OrvaneVisualBoot(%1); }\n"
                          "  catch (e) {\n"
                          "    if (window.OrvaneVisualBridge)\n"
                          "      window.OrvaneVisualBridge.post({ visualId: %2, type: 'error', message: 'boot threw: ' + (e && e.message) });\n"
                          "  }\n"
                          "})();")
        .arg(payloadJson, id);
}

QString disposeScript(const QString& visualId)
{
    // The catch also covers a page where OrvaneVisualCommand was never defined, since calling it
    // then throws.
    return QStringLiteral("(function () { try { window.OrvaneVisualCommand({ visualId: %1, type: 'dispose' }); } catch (e) { } })();")
        .arg(jsonString(visualId));
}

} // namespace visuals
