#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The built-in server codes and how a code or URL becomes a canonical base URL.
namespace ServerCatalog {

constexpr int kDefaultPort = 7443;

// Code → base URL, in catalog order ("tarsel", then "orvane").
const std::vector<std::pair<QString, QString>>& entries();
std::optional<QString> urlForCode(const QString& code);

QString canonicalize(const QString& url);
std::optional<QString> resolve(const QString& input);
std::optional<QString> codeFor(const QString& url);

}
