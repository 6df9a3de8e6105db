#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace visuals {

// JSON maps that a visual hands on untouched keep the order they came in.
using OrderedJson = nlohmann::ordered_json;

// What every package has: its identity on the bridge and the height it starts at.
struct VisualPackage {
    QString visualId;
    double estimatedHeight = 0;
};

// A small HTML application run by our visual runtime page.
struct LocalVisualPackage : VisualPackage {
    QString html;
    QString css;
    QString js;
    OrderedJson data = OrderedJson::object();
    double minHeight = 80;
    double maxHeight = 1200;
    QStringList interactions; // a set: first-seen order, no duplicates
};

// A page of the trusted host, loaded as it is.
struct RemoteVisualPackage : VisualPackage {
    QUrl url;
};

// A chart drawn by the runtime page from its option object.
struct EChartsVisualPackage : VisualPackage {
    OrderedJson option = OrderedJson::object();
};

using AnyVisualPackage = std::variant<LocalVisualPackage, RemoteVisualPackage, EChartsVisualPackage>;

const VisualPackage& common(const AnyVisualPackage& package);

// Why a package was refused; earlier values win when several apply.
enum class VisualPackageRejection { schemaInvalid, unsupportedKind, runtimeMismatch, forbiddenOrigin };

struct VisualPackageParseResult {
    std::optional<AnyVisualPackage> package;
    VisualPackageRejection rejection = VisualPackageRejection::schemaInvalid; // meaningful only on failure

    bool isFailure() const { return !package.has_value(); }
    static VisualPackageParseResult of(AnyVisualPackage package) { return { std::move(package), {} }; }
    static VisualPackageParseResult rejected(VisualPackageRejection why) { return { std::nullopt, why }; }
};

// What an error card names: the four refusals of a package and the two ways a
// running visual fails.
enum class VisualErrorReason { schemaInvalid, unsupportedKind, runtimeMismatch, forbiddenOrigin, runtimeError, bridgeTimeout };

VisualErrorReason mapRejection(VisualPackageRejection rejection);
QString reasonName(VisualErrorReason reason);                    // "bridgeTimeout"
std::optional<VisualErrorReason> reasonFromName(const QString& name);
// What "Copy details" puts on the clipboard.
QString errorDetailsText(VisualErrorReason reason, const QString& detail);

} // namespace visuals
