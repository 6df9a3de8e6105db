#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// A command of the composer's "/" menu. Names are per language code, in the
// order given; the description follows the interface language.
struct SlashCommandSpec {
    QString id;
    std::vector<std::pair<QString, QString>> names;
    QString descriptionEn;
    QString descriptionZh;
    bool operator==(const SlashCommandSpec&) const = default;
};

// The "/" word under the caret: start is the slash, end the caret.
struct SlashTokenSpan {
    int start = 0;
    int end = 0;
    QString query;
    bool operator==(const SlashTokenSpan&) const = default;
};

const QList<SlashCommandSpec>& slashCommandTable();

std::optional<SlashTokenSpan> detectSlashTokenAtCaret(const QString& text, int caret);
QList<SlashCommandSpec> filterSlashCommands(const QString& query);
// `locale` is a locale name such as "zh_CN" or "en".
QString slashCommandLocalizedName(const SlashCommandSpec& spec, const QString& locale);
