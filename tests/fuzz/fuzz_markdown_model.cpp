#include "fuzz_input.h"
#include "markdown/application/block_descriptor.h"
#include "markdown/application/markdown_stream_model.h"
#include "markdown/domain/markdown_parser.h"
#include "markdown/domain/md_json.h"

// An answer of any bytes: parsing, the view's blocks and the JSON never fail, and the
// answer streamed in pieces gives the blocks of the answer parsed at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048)
        return 0;
    const QString text = fuzzText(data, size);
    const std::vector<markdown::MdNode> whole = markdown::parseMarkdown(text);
    (void)markdown::nodesToJson(whole);
    (void)markdown::describeBlocks(whole, markdown::InlineStyle {});

    markdown::MarkdownStreamModel model;
    const qsizetype piece = 1 + qsizetype(size % 13);
    for (qsizetype at = 0; at < text.size(); at += piece)
        model.appendText(text.mid(at, piece));
    if (model.blocks() != whole)
        __builtin_trap();
    return 0;
}
