#pragma once

#include "slash_commands.h"

#include <QObject>
#include <QVariantList>
#include <optional>

// The "/" menu of the composer over the composer's text. The view reports every
// text change with the caret; an insertion comes back through applyText, which
// the view writes into its field while this controller ignores the echo.
class SlashAutocompleteController : public QObject {
    Q_OBJECT
    // Each match as { id, name, description } in the controller's locale.
    Q_PROPERTY(QVariantList matches READ matchesValue NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    // The interface's locale name ("en", "zh_CN"); picks names and descriptions.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
public:
    explicit SlashAutocompleteController(QObject* parent = nullptr);
    ~SlashAutocompleteController() override;

    const QList<SlashCommandSpec>& matches() const { return _matches; }
    QVariantList matchesValue() const;
    int selectedIndex() const { return _selected; }
    bool isOpen() const { return !_matches.isEmpty(); }
    const std::optional<SlashTokenSpan>& span() const { return _span; }
    QString locale() const { return _locale; }
    void setLocale(const QString& locale);

    Q_INVOKABLE void onTextChanged(const QString& text, int caret);
    Q_INVOKABLE void moveSelectionUp();
    Q_INVOKABLE void moveSelectionDown();
    Q_INVOKABLE void insertSelected();
    // A tap on a row: selects the command by id, then inserts it.
    Q_INVOKABLE void select(const QString& id);
    Q_INVOKABLE void dismiss(bool notify = true);

signals:
    void changed();
    // Write this text and collapsed caret into the field.
    void applyText(const QString& text, int caret);

private:
    QString _text;
    QString _locale = QStringLiteral("en");
    QList<SlashCommandSpec> _matches;
    int _selected = 0;
    std::optional<SlashTokenSpan> _span;
    bool _applying = false;
};
