#include "chat/data/transcript_mapper.h"
#include "chat/domain/transcript_page.h"
#include "core/kernel_api/kernel_api_exception.h"
#include "fuzz_input.h"

// A transcript page from the kernel: decoding either yields a page or throws the
// contract error, and mapping a page's entries to messages does the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<Json> json = fuzzJson(data, size);
    if (!json)
        return 0;
    std::optional<TranscriptPage> page;
    try {
        page = TranscriptPage::fromJson(*json);
    } catch (const KernelApiException&) {
        // A page that breaks the rules fails as a whole.
    }
    // The mapper also sees entries one by one, whatever the page around them.
    if (!page && json->is_object()) {
        page.emplace();
        if (const auto it = json->find("entries"); it != json->end() && it->is_array())
            for (const Json& e : *it)
                try {
                    page->entries.push_back(TranscriptEntry::fromJson(e));
                } catch (const KernelApiException&) {
                }
    }
    if (!page)
        return 0;
    const TranscriptMapper mapper;
    try {
        (void)mapper.toMessages(page->entries);
    } catch (const KernelApiException&) {
    }
    for (const TranscriptEntry& e : page->entries)
        (void)TranscriptMapper::textOf(e.message);
    return 0;
}
