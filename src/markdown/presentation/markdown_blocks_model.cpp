/*
 * Keeps the blocks of a parsed answer as list rows and describes a row only when a view reads it.
 * Text arrives by setText(), appendText() or a feed and goes through the stream parser, and sync()
 * turns the result into row changes. Descriptions are cached with a validity flag per row; a
 * changed block, a new style or a finished formula clears the flag and emits dataChanged. _rows,
 * _described and _describedValid share one index and must keep the same length.
 */
#include "markdown/presentation/markdown_blocks_model.h"

#include "markdown/application/block_descriptor.h"

#include "markdown/tex/tex_renderer.h"
#include "markdown/tex/tex_line_pictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Trailing blank lines only separate the pieces of a streamed answer, and white space
// alone draws nothing. Trimmed here rather than in the views: there every delta of a
// long answer would leave a copy of it to the script engine's collector.
QStringView withoutTrailingSpace(const QString& text)
{
    // The result is a view into the given string and holds only while that string lives unchanged.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return QStringView(text).left(end);
}

} // namespace

MarkdownBlocksModel::MarkdownBlocksModel(QObject* parent)
    : QAbstractListModel(parent)
    , _linkColor(QString(_style.linkColor))
    , _mutedColor(QString(_style.mutedColor))
    , _codeBackground(QString(_style.codeBackground))
    , _codeColor(QString(_style.codeColor))
    , _textColor(QString(_style.textColor))
    , _errorColor(QString(_style.errorColor))
{
    // Describing a block calls back into inlineMath() through this pointer.
    _style.math = this;
    connect(&TexRenderer::instance(), &TexRenderer::ready, this, &MarkdownBlocksModel::_onFormulaReady);
}

int MarkdownBlocksModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant MarkdownBlocksModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != BlockRole)
        return {};
    const size_t row = size_t(index.row());
    if (!_describedValid[row]) {
        _describing = int(row);
        _described[row] = markdown::describeBlock(_rows[row], _style);
        _describing = -1;
        _describedValid[row] = true;
    }
    return _described[row];
}

QHash<int, QByteArray> MarkdownBlocksModel::roleNames() const
{
    return { { BlockRole, "block" } };
}

void MarkdownBlocksModel::setText(const QString& written)
{
    if (_feed) {
        // Only the last write is kept; nothing is parsed or signalled until the feed is unset.
        _written = written;
        return;
    }
    show(written);
}

void MarkdownBlocksModel::setFeed(GrowingText* feed)
{
    if (feed == _feed)
        return;
    disconnect(_feedConnection);
    const bool wasFed = bool(_feed);
    _feed = feed;
    if (feed) {
        // Gives the later comparison a starting value in case nothing is written while the feed is
        // set. Swapping one feed for another keeps the write already waiting.
        if (!wasFed)
            _written = _stream.text();
        _feedConnection = connect(feed, &GrowingText::changed, this, [this] { show(_feed->text()); });
        // An empty feed leaves the present text in place until its first change.
        if (!feed->text().isEmpty())
            show(feed->text());
    } else {
        // The feed usually ran ahead of what was written while it was set, and the
        // full text is written right after: keep the longer text until then.
        const QString written = std::exchange(_written, QString());
        // With "Hello wor" written and "Hello world" shown, the shown text stays; with "Bye"
        // written, it is replaced. An empty write changes nothing, being the start of any text.
        if (!_stream.text().startsWith(withoutTrailingSpace(written)))
            show(written);
    }
    emit feedChanged();
}

void MarkdownBlocksModel::show(const QString& written)
{
    const QStringView trimmed = withoutTrailingSpace(written);
    // An uncut string is passed on as it is, which shares its data instead of copying it.
    const QString text = trimmed.size() == written.size() ? written : trimmed.toString();
    // Compared after trimming, so a delta of blank lines alone causes no parse and no signal.
    if (text == _stream.text())
        return;
    sync(_stream.setText(text));
    emit textChanged();
}

void MarkdownBlocksModel::appendText(const QString& more)
{
    if (more.isEmpty())
        return;
    sync(_stream.appendText(more));
    emit textChanged();
}

// firstChanged is the first block that may differ. Rows that both lists have are compared first,
// then the surplus is removed or inserted at the end. With 3 old rows, 5 new ones and firstChanged
// 2, row 2 is compared and rows 3 and 4 are inserted.
void MarkdownBlocksModel::sync(int firstChanged)
{
    const bool wasEmpty = _rows.empty();
    const std::vector<markdown::MdNode>& blocks = _stream.blocks();
    const int oldCount = int(_rows.size());
    const int newCount = int(blocks.size());
    const int common = std::min(oldCount, newCount);
    // Rows before the first unsettled block are the same objects; from there on a
    // row changes only where its block did.
    int firstDiff = -1, lastDiff = -1;
    for (int row = std::min(firstChanged, common); row < common; ++row) {
        if (_rows[size_t(row)] == blocks[size_t(row)])
            continue;
        _rows[size_t(row)] = blocks[size_t(row)];
        _describedValid[size_t(row)] = false;
        if (firstDiff < 0)
            firstDiff = row;
        lastDiff = row;
    }
    // One range spans the first to the last differing row. Equal rows in between are reported too,
    // but keep their cached descriptions.
    if (firstDiff >= 0)
        emit dataChanged(index(firstDiff), index(lastDiff), { BlockRole });
    if (newCount < oldCount) {
        // All three vectors shrink before endRemoveRows(), since views may call data() as soon as
        // it signals.
        beginRemoveRows({}, newCount, oldCount - 1);
        _rows.resize(size_t(newCount));
        _described.resize(size_t(newCount));
        _describedValid.resize(size_t(newCount));
        endRemoveRows();
    } else if (newCount > oldCount) {
        beginInsertRows({}, oldCount, newCount - 1);
        _rows.insert(_rows.end(), blocks.begin() + oldCount, blocks.end());
        _described.resize(size_t(newCount));
        _describedValid.resize(size_t(newCount), false);
        endInsertRows();
    }
    if (wasEmpty != _rows.empty())
        emit emptyChanged();
}

// Descriptions are built from the style, so every row is made anew. Formula requests carry its
// size and colour, so the old waiting list goes too; reading the rows again registers the formulas
// they still lack.
void MarkdownBlocksModel::restyle()
{
    // name() gives #RRGGBB, so a colour's alpha does not reach the style.
    _style.linkColor = _linkColor.name();
    _style.mutedColor = _mutedColor.name();
    _style.codeBackground = _codeBackground.name();
    _style.codeColor = _codeColor.name();
    _style.textColor = _textColor.name();
    _style.errorColor = _errorColor.name();
    _awaitedFormulas.clear();
    std::fill(_describedValid.begin(), _describedValid.end(), false);
    if (!_rows.empty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1), { BlockRole });
    emit styleChanged();
}

void MarkdownBlocksModel::setLinkColor(const QColor& color)
{
    if (color == _linkColor)
        return;
    _linkColor = color;
    restyle();
}

void MarkdownBlocksModel::setMutedColor(const QColor& color)
{
    if (color == _mutedColor)
        return;
    _mutedColor = color;
    restyle();
}

void MarkdownBlocksModel::setCodeBackground(const QColor& color)
{
    if (color == _codeBackground)
        return;
    _codeBackground = color;
    restyle();
}

void MarkdownBlocksModel::setCodeColor(const QColor& color)
{
    if (color == _codeColor)
        return;
    _codeColor = color;
    restyle();
}

void MarkdownBlocksModel::setBasePixelSize(double size)
{
    if (size <= 0 || size == _style.basePixelSize)
        return;
    _style.basePixelSize = size;
    restyle();
}

void MarkdownBlocksModel::copyAll() const
{
    // Copies the text shown, so a write waiting behind a feed is not in it.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(_stream.text());
}

void MarkdownBlocksModel::setTextColor(const QColor& color)
{
    if (color == _textColor)
        return;
    _textColor = color;
    restyle();
}

void MarkdownBlocksModel::setErrorColor(const QColor& color)
{
    if (color == _errorColor)
        return;
    _errorColor = color;
    restyle();
}

// Has three outcomes: nullopt while there is no result yet, an empty picture with its last field
// true if typesetting failed, or an address with width and height. Only the first notes the row
// being described, and only when the call comes from within data().
std::optional<markdown::InlineMathPicture> MarkdownBlocksModel::inlineMath(const QString& tex,
    const markdown::InlineStyle& style) const
{
    TexRequest request;
    request.source = tex;
    request.pixelSize = style.basePixelSize;
    request.color = QColor(style.textColor);
    // The same picture the image provider draws for the address below.
    request.devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    TexRenderer& renderer = TexRenderer::instance();
    const QString key = renderer.request(request);
    const auto result = renderer.lookup(key);
    if (!result) {
        if (_describing >= 0)
            _awaitedFormulas[key].insert(_describing);
        return std::nullopt;
    }
    if (result->failed)
        return markdown::InlineMathPicture { {}, 0, 0, true };
    const TexPicture picture = centredOnBaseline(result->picture);
    return markdown::InlineMathPicture { TexLinePictures::put(key, picture.image), picture.size.width(),
        picture.size.height(), false };
}

void MarkdownBlocksModel::_onFormulaReady(const QString& key)
{
    // The renderer is shared, so keys that no row here waits for arrive as well; take() gives an
    // empty set for them.
    const auto rows = _awaitedFormulas.take(key);
    if (rows.isEmpty())
        return;
    // Formulas of one answer arrive one after another: redraw their rows once.
    if (_typesetRows.isEmpty())
        QTimer::singleShot(0, this, &MarkdownBlocksModel::_redescribeTypesetRows);
    // Added only after the check above, because an empty set is what shows that no timer is
    // pending.
    _typesetRows.unite(rows);
}

void MarkdownBlocksModel::_redescribeTypesetRows()
{
    // Emptied before any signal goes out, so a formula that arrives while views read the rows
    // starts a new timer instead of changing the set being walked.
    const QSet<int> rows = std::exchange(_typesetRows, {});
    for (const int row : rows) {
        // Row numbers date from when the formula was requested, and the answer may have lost rows
        // since.
        if (row < 0 || row >= int(_rows.size()))
            continue;
        _describedValid[size_t(row)] = false;
        emit dataChanged(index(row), index(row), { BlockRole });
    }
}
