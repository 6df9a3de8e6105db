/*
 * Keeps the state of the slash menu: the matches, the selected row and the span of the typed
 * token. onTextChanged fills them from the text and caret, the move methods change only the row,
 * and insertSelected builds the new text and hands it out through applyText. The menu counts as
 * open while there are matches, and dismiss resets all three together.
 */
#include "slash_autocomplete_controller.h"

#include <QVariantMap>

SlashAutocompleteController::SlashAutocompleteController(QObject* parent)
    : QObject(parent)
{
}

// Resets without a signal, since a receiver would otherwise read an object that is being
// destroyed.
SlashAutocompleteController::~SlashAutocompleteController() { dismiss(false); }

QVariantList SlashAutocompleteController::matchesValue() const
{
    const bool zh = _locale.startsWith(QLatin1String("zh"));
    QVariantList out;
    for (const SlashCommandSpec& spec : _matches) {
        out << QVariantMap {
            { QStringLiteral("id"), spec.id },
            { QStringLiteral("name"), slashCommandLocalizedName(spec, _locale) },
            { QStringLiteral("description"), zh ? spec.descriptionZh : spec.descriptionEn },
        };
    }
    return out;
}

void SlashAutocompleteController::setLocale(const QString& locale)
{
    if (locale == _locale)
        return;
    _locale = locale;
    emit changed();
}

void SlashAutocompleteController::onTextChanged(const QString& text, int caret)
{
    // Set only while applyText is being emitted, so the echo of an insertion does not start a new
    // search.
    if (_applying)
        return;
    // Stored even when no token is found, because insertSelected checks its span against the
    // latest text.
    _text = text;
    const std::optional<SlashTokenSpan> span = detectSlashTokenAtCaret(text, caret);
    const QList<SlashCommandSpec> matches = span ? filterSlashCommands(span->query) : QList<SlashCommandSpec>();
    if (matches.isEmpty()) {
        // Signals only when an open menu closes, so ordinary typing stays silent.
        if (!_matches.isEmpty())
            dismiss();
        return;
    }
    _matches = matches;
    _span = span;
    // The row survives further typing as far as it can: row 3 with two matches left becomes row 1.
    // The matches are not empty here, so the upper bound is at least 0, as std::clamp requires.
    _selected = std::clamp(_selected, 0, int(_matches.size()) - 1);
    emit changed();
}

void SlashAutocompleteController::moveSelectionDown()
{
    if (_matches.isEmpty())
        return;
    _selected = (_selected + 1) % int(_matches.size());
    emit changed();
}

void SlashAutocompleteController::moveSelectionUp()
{
    if (_matches.isEmpty())
        return;
    const int n = int(_matches.size());
    // Adding n keeps the left side of % from going negative: from row 0 of 3, (0 - 1 + 3) % 3
    // gives row 2.
    _selected = (_selected - 1 + n) % n;
    emit changed();
}

void SlashAutocompleteController::select(const QString& id)
{
    for (int i = 0; i < _matches.size(); ++i) {
        if (_matches.at(i).id == id) {
            _selected = i;
            emit changed();
            break;
        }
    }
    insertSelected();
}

void SlashAutocompleteController::insertSelected()
{
    // The menu closes whatever happens below, a failed write included.
    struct DismissAtEnd {
        SlashAutocompleteController* self;
        ~DismissAtEnd() { self->dismiss(); }
    } dismissAtEnd { this };
    if (!_span || _selected < 0 || _selected >= _matches.size())
        return;
    const SlashTokenSpan span = *_span;
    // The text may have moved on since the span was found; then nothing is replaced.
    if (span.start < 0 || span.start > span.end || span.end > _text.size())
        return;
    const QString replacement
        = QLatin1Char('/') + slashCommandLocalizedName(_matches.at(_selected), _locale) + QLatin1Char(' ');
    QString next = _text;
    next.replace(span.start, span.end - span.start, replacement);
    // Declared after dismissAtEnd and so destroyed before it: the flag is down again by the time
    // dismiss emits changed.
    struct Applying {
        bool& flag;
        explicit Applying(bool& f) : flag(f) { flag = true; }
        ~Applying() { flag = false; }
    } applying(_applying);
    // The caret lands behind the trailing space. For "see /he" with span 4 to 7 and the name
    // "heatmap", the text becomes "see /heatmap " and the caret 4 + 9 = 13.
    emit applyText(next, span.start + int(replacement.size()));
    // The echo was ignored, so the new text is recorded here.
    _text = next;
}

void SlashAutocompleteController::dismiss(bool notify)
{
    _matches.clear();
    _span.reset();
    _selected = 0;
    if (notify)
        emit changed();
}
