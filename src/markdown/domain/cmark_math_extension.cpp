/*
 * Adds formulas to the inline parser of cmark-gfm. createMathExtension registers matchMath for the
 * characters that can open a formula; a match becomes a code node whose user data points to one of
 * two static tags, which mathKindOf reads back. A state object owned by the extension holds the
 * closer cache and notes whether the last parse met link references.
 */
#include "markdown/domain/cmark_math_extension.h"

#include "markdown/domain/math_syntax.h"

#include <cmark-gfm.h>
#include <cmark-gfm/chunk.h>
#include <cmark-gfm/map.h>
#include <cmark-gfm/parser.h>

namespace markdown {

namespace {

// Static tags, so that marking a node needs no memory of its own.
char inlineTag;
// Only the addresses are compared; the values are never read.
char blockTag;

struct MathExtensionState {
    CloserCache cache;
    bool sawReferences = false;
};

cmark_node* noteReferences(cmark_syntax_extension* self, cmark_parser* parser, cmark_node* root)
{
    auto* state = static_cast<MathExtensionState*>(cmark_syntax_extension_get_private(self));
    // The reference map belongs to the parser, so the answer is copied to the extension's state,
    // where it outlasts the parser. Each parse overwrites it.
    state->sawReferences = parser->refmap && parser->refmap->refs;
    return root;
}

cmark_node* matchMath(cmark_syntax_extension* self, cmark_parser* parser, cmark_node* parent, unsigned char,
    cmark_inline_parser* inline_parser)
{
    CloserCache* cache = &static_cast<MathExtensionState*>(cmark_syntax_extension_get_private(self))->cache;
    const cmark_chunk* chunk = cmark_inline_parser_get_chunk(inline_parser);
    const std::string_view input(reinterpret_cast<const char*>(chunk->data), size_t(chunk->len));
    const size_t at = size_t(cmark_inline_parser_get_offset(inline_parser));
    // Must come before matchMathAt, which uses the cache for this parent's text.
    cache->startInput(parent);
    const std::optional<MathMatch> match = matchMathAt(input, at, *cache);
    // Null tells cmark that nothing matched here, and the offset has not been moved.
    if (!match)
        return nullptr;
    cmark_node* node = cmark_node_new_with_mem(CMARK_NODE_CODE, cmark_get_default_mem_allocator());
    (void)parser;
    // cmark copies the string, so the temporary bytes may go at the end of the statement.
    cmark_node_set_literal(node, match->tex.toUtf8().constData());
    cmark_node_set_user_data(node, match->display ? &blockTag : &inlineTag);
    // Offsets count UTF-8 bytes. Without this step the parser would read the formula again as
    // Markdown.
    cmark_inline_parser_set_offset(inline_parser, int(at + match->length));
    return node;
}

} // namespace

cmark_syntax_extension* createMathExtension()
{
    cmark_syntax_extension* ext = cmark_syntax_extension_new("orvane-math");
    cmark_llist* chars = nullptr;
    cmark_mem* mem = cmark_get_default_mem_allocator();
    // The list holds the character codes themselves, cast to pointers; they do not point to
    // memory.
    chars = cmark_llist_append(mem, chars, reinterpret_cast<void*>(static_cast<uintptr_t>('$')));
    chars = cmark_llist_append(mem, chars, reinterpret_cast<void*>(static_cast<uintptr_t>(protectedForm::leadByte)));
    cmark_syntax_extension_set_special_inline_chars(ext, chars);
    cmark_syntax_extension_set_match_inline_func(ext, matchMath);
    cmark_syntax_extension_set_postprocess_func(ext, noteReferences);
    // The state is made with new, so the callback must use delete; it runs when the extension is
    // freed.
    cmark_syntax_extension_set_private(ext, new MathExtensionState, [](cmark_mem*, void* data) {
        delete static_cast<MathExtensionState*>(data);
    });
    return ext;
}

void freeMathExtension(cmark_syntax_extension* extension)
{
    cmark_syntax_extension_free(cmark_get_default_mem_allocator(), extension);
}

// Meaningful only once a parse with this extension has finished; false before the first.
bool mathExtensionSawReferences(cmark_syntax_extension* extension)
{
    return static_cast<MathExtensionState*>(cmark_syntax_extension_get_private(extension))->sawReferences;
}

MathKind mathKindOf(cmark_node* node)
{
    // An ordinary code span passes this check too, but carries neither tag and ends as none.
    if (cmark_node_get_type(node) != CMARK_NODE_CODE)
        return MathKind::none;
    const void* tag = cmark_node_get_user_data(node);
    if (tag == &inlineTag)
        return MathKind::inlineMath;
    if (tag == &blockTag)
        return MathKind::blockMath;
    return MathKind::none;
}

} // namespace markdown
