/*
 * Turns JSON text, or a bare address in the legacy form, into one of three package types or a
 * single rejection. The JSON path checks nesting, syntax, kind and runtime version in that order,
 * then hands the object to the parser for its kind. Those parsers report trouble by throwing, and
 * parse() turns the exception type into the rejection. The address path uses no exceptions, but
 * shares the address and origin checks with the remote parser.
 */
#include "chat/visuals/domain/visual_package_codec.h"

#include "core/json/json_depth_limit.h"
#include "core/kernel_api/build_servers.h"

#include <stdexcept>

namespace visuals {

namespace {

// A required key missing or of the wrong type; the parser reports it as schemaInvalid.
struct SchemaError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A remote page that is not on the trusted host over https.
struct OriginError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The pointer leads into the object and is null when the key is missing. A key present with JSON
// null gives a non-null pointer, so callers that accept null test for it themselves.
const OrderedJson* member(const OrderedJson& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

[[noreturn]] void fail(const char* key, const char* what)
{
    throw SchemaError(std::string(key) + ": " + what);
}

QString requiredString(const OrderedJson& object, const char* key)
{
    const OrderedJson* v = member(object, key);
    if (!v || !v->is_string())
        fail(key, "must be a string");
    return QString::fromStdString(v->get<std::string>());
}

double requiredNumber(const OrderedJson& object, const char* key)
{
    // Whole and fractional numbers both pass; a number in quotes does not.
    const OrderedJson* v = member(object, key);
    if (!v || !v->is_number())
        fail(key, "must be a number");
    return v->get<double>();
}

// A missing key and an explicit null both mean "not given", while another wrong type still throws.
std::optional<double> optionalNumber(const OrderedJson& object, const char* key)
{
    const OrderedJson* v = member(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_number())
        fail(key, "must be a number or null");
    return v->get<double>();
}

// A JSON number written without fraction or exponent.
bool isWholeNumber(const OrderedJson& v) { return v.is_number_integer(); }

// Only checks the key and returns nothing. A version written as 2.0 fails, because the JSON
// library stores it as a floating-point number.
void requiredInteger(const OrderedJson& object, const char* key)
{
    const OrderedJson* v = member(object, key);
    if (!v || !isWholeNumber(*v))
        fail(key, "must be an integer");
}

std::optional<QStringList> optionalStrings(const OrderedJson& object, const char* key)
{
    const OrderedJson* v = member(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_array())
        fail(key, "must be an array of strings or null");
    QStringList out;
    // One element of another type refuses the whole list; nothing is skipped.
    for (const OrderedJson& element : *v) {
        if (!element.is_string())
            fail(key, "must hold only strings");
        out << QString::fromStdString(element.get<std::string>());
    }
    return out;
}

std::optional<QUrl> parseUri(const QString& text)
{
    // Strict mode refuses malformed addresses instead of repairing them. An empty text is invalid
    // too, so it gives nothing.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool onTrustedOrigin(const QUrl& url, const QString& trustedHost)
{
    return url.scheme().toLower() == QLatin1String("https") && !url.host().isEmpty()
        && url.host().toLower() == trustedHost.toLower();
}

// The version and title are checked but not kept in the package.
void readCommon(const OrderedJson& object, VisualPackage& out)
{
    out.visualId = requiredString(object, "visualId");
    requiredInteger(object, "runtimeVersion");
    requiredString(object, "title");
    out.estimatedHeight = requiredNumber(object, "estimatedHeight");
}

LocalVisualPackage _parseLocal(const OrderedJson& object)
{
    LocalVisualPackage out;
    out.visualId = requiredString(object, "visualId");
    requiredInteger(object, "runtimeVersion");
    requiredString(object, "title");
    out.html = requiredString(object, "html");
    out.css = requiredString(object, "css");
    out.js = requiredString(object, "js");
    // Missing or null data leaves the empty object the struct starts with.
    if (const OrderedJson* data = member(object, "data"); data && !data->is_null()) {
        if (!data->is_object())
            fail("data", "must be an object or null");
        out.data = *data;
    }
    out.estimatedHeight = requiredNumber(object, "estimatedHeight");
    // The fallbacks repeat the defaults of the struct's fields; change both together.
    out.minHeight = optionalNumber(object, "minHeight").value_or(80);
    out.maxHeight = optionalNumber(object, "maxHeight").value_or(1200);
    if (const auto interactions = optionalStrings(object, "interactions")) {
        // Keeps the first occurrence of each name, so ["tap", "drag", "tap"] becomes ["tap",
        // "drag"].
        for (const QString& name : *interactions) {
            if (!out.interactions.contains(name))
                out.interactions << name;
        }
    }
    // The list is dropped, but the call still matters: permissions of a wrong type throw here and
    // refuse the package.
    optionalStrings(object, "permissions");
    return out;
}

RemoteVisualPackage _parseRemote(const OrderedJson& object, const QString& trustedHost)
{
    const OrderedJson* url = member(object, "url");
    if (!url || !url->is_string())
        fail("url", "must be a string");
    // Text that is no valid address counts as a schema error, not as a foreign origin, because
    // there is no host to judge yet.
    const auto uri = parseUri(QString::fromStdString(url->get<std::string>()));
    if (!uri)
        fail("url", "is not a valid address");
    // Checked before the rest, so a foreign page is refused for its origin first.
    if (!onTrustedOrigin(*uri, trustedHost))
        throw OriginError("url: not on the trusted host over https");
    RemoteVisualPackage out;
    readCommon(object, out);
    out.url = *uri;
    return out;
}

EChartsVisualPackage _parseECharts(const OrderedJson& object)
{
    const OrderedJson* option = member(object, "option");
    if (!option || !option->is_object())
        throw SchemaError("echarts_spec: option must be an object");
    EChartsVisualPackage out;
    readCommon(object, out);
    out.option = *option;
    return out;
}

} // namespace

QString trustedVisualHost()
{
    // Worked out once, on the first call, and kept for the life of the process.
    static const QString host = QUrl(buildServers::defaultServerBaseUrl()).host().toLower();
    return host;
}

VisualPackageParseResult VisualPackageCodec::parse(const QString& text)
{
    return parse(text, trustedVisualHost());
}

VisualPackageParseResult VisualPackageCodec::parseLegacyHtmlUrl(const QString& text)
{
    return parseLegacyHtmlUrl(text, trustedVisualHost());
}

VisualPackageParseResult VisualPackageCodec::parse(const QString& text, const QString& trustedHost)
{
    using R = VisualPackageRejection;
    const std::string utf8 = text.toStdString();
    // Looks at the raw text, so that a document nested too deeply is refused before the parser
    // builds a tree from it.
    if (json::nestsDeeperThan(utf8))
        return VisualPackageParseResult::rejected(R::schemaInvalid);
    // The last argument turns parse exceptions off: bad syntax yields a discarded value, tested
    // next. This call stands outside the try block below.
    const OrderedJson object = OrderedJson::parse(utf8, nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return VisualPackageParseResult::rejected(R::schemaInvalid);

    // Kind comes before version, so a document wrong in both is refused as unsupportedKind.
    const OrderedJson* kind = member(object, "kind");
    if (!kind || !kind->is_string())
        return VisualPackageParseResult::rejected(R::unsupportedKind);
    const std::string kindName = kind->get<std::string>();
    if (kindName != "visual_package" && kindName != "remote_artifact" && kindName != "echarts_spec")
        return VisualPackageParseResult::rejected(R::unsupportedKind);

    // Versions 1 and 2 are accepted. A missing, fractional or textual version is a
    // runtimeMismatch, so the integer check inside the kind parsers has already been met when they
    // run.
    const OrderedJson* version = member(object, "runtimeVersion");
    if (!version || !isWholeNumber(*version))
        return VisualPackageParseResult::rejected(R::runtimeMismatch);
    // Compared as signed: an unsigned number past the signed range is simply too big.
    const bool inRange = version->is_number_unsigned() ? version->get<std::uint64_t>() >= 1 && version->get<std::uint64_t>() <= 2
                                                       : version->get<std::int64_t>() >= 1 && version->get<std::int64_t>() <= 2;
    if (!inRange)
        return VisualPackageParseResult::rejected(R::runtimeMismatch);

    try {
        if (kindName == "visual_package")
            return VisualPackageParseResult::of(_parseLocal(object));
        if (kindName == "remote_artifact")
            return VisualPackageParseResult::of(_parseRemote(object, trustedHost));
        return VisualPackageParseResult::of(_parseECharts(object));
    } catch (const OriginError&) {
        // This handler must stay ahead of the next one: OriginError is also a std::exception and
        // would otherwise come out as schemaInvalid.
        return VisualPackageParseResult::rejected(R::forbiddenOrigin);
    } catch (const std::exception&) {
        return VisualPackageParseResult::rejected(R::schemaInvalid);
    }
}

VisualPackageParseResult VisualPackageCodec::parseLegacyHtmlUrl(const QString& text, const QString& trustedHost)
{
    // Blanks around the address are dropped first, since strict parsing would count them against
    // it.
    const auto uri = parseUri(text.trimmed());
    if (!uri)
        return VisualPackageParseResult::rejected(VisualPackageRejection::schemaInvalid);
    if (!onTrustedOrigin(*uri, trustedHost))
        return VisualPackageParseResult::rejected(VisualPackageRejection::forbiddenOrigin);
    RemoteVisualPackage out;
    // A bare address carries no height of its own, so the box starts at this fixed one.
    out.estimatedHeight = 800;
    out.url = *uri;
    // Seeded with 0 so the same address gets the same id in every run, not only in this one.
    out.visualId = QStringLiteral("legacy-") + QString::number(qHash(uri->toString(), 0));
    return VisualPackageParseResult::of(std::move(out));
}

} // namespace visuals
