// Walks arbitrary bytes as every kind of library text record: prompt records, word
// records and the decimal values of words.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/library_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    volatile size_t total = 0;
    size_t pos = 0;
    std::string_view s;
    while (next_prompt(bytes, &pos, &s))
        total = total + s.size() + (s.empty() ? 0 : uint8_t(s[0]));
    pos = 0;
    while (next_word(bytes, &pos, &s))
        total = total + size_t(word_value(s)) + s.size();
    char cut[8];
    copy_cut(cut, int(sizeof cut), bytes);
    total = total + uint8_t(cut[0]);
    return 0;
}
