// core/library_text.cpp — reading library entries and walking their records.
#include "core/library_text.h"

#include <cstring>
#include <new>

#include "core/messages.h"
#include "core/shared_state.h"

// Drops the old content first, so after a failure view() is empty: a caller that tests only for
// MSG_NO_MEMORY can still walk it and finds no record.
int read_library_text(const char *name, LIBRARY_TEXT *text)
{
    text->bytes.reset();
    text->size = 0;
    if (GXFINDFILE(&pavlom_lib, name, &file_info, 0) != 0 || file_info.filesize < 0)
        return -1;
    const int32_t size = file_info.filesize;
    text->bytes.reset(new (std::nothrow) char[size_t(size) + 1]);
    if (!text->bytes)
        return MSG_NO_MEMORY;
    if (size > 0 && GXLIBBUFFER(&pavlom_lib, &file_info, 0, size, text->bytes.get()) != 0) {
        text->bytes.reset();
        return -1;
    }
    text->bytes[size_t(size)] = 0;
    text->size = size;
    return 0;
}

// From "Yes$\r\nNo$\r\n" at pos 0 the dollar is at 3, so out is "Yes" and pos becomes 6; the next
// call gives "No" and pos 11, the end. A last record without its line end pushes pos past the
// size, which the first test catches. With no "$" left, pos and out stay as they were.
bool next_prompt(std::string_view bytes, size_t *pos, std::string_view *out)
{
    if (*pos >= bytes.size())
        return false;
    const size_t dollar = bytes.find('$', *pos);
    if (dollar == std::string_view::npos)
        return false;
    *out = bytes.substr(*pos, dollar - *pos);
    // "$", carriage return and line feed close every record
    *pos = dollar + 3;
    return true;
}

static bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0;
}

// At the end pos is left at the size and out is unchanged.
bool next_word(std::string_view bytes, size_t *pos, std::string_view *out)
{
    size_t p = *pos;
    while (p < bytes.size() && is_blank(bytes[p]))
        ++p;
    if (p >= bytes.size()) {
        *pos = p;
        return false;
    }
    const size_t start = p;
    while (p < bytes.size() && !is_blank(bytes[p]))
        ++p;
    *out = bytes.substr(start, p - start);
    *pos = p;
    return true;
}

void copy_cut(char *buffer, int size, std::string_view s)
{
    if (size < 1)
        return;
    const size_t n = s.size() < size_t(size - 1) ? s.size() : size_t(size - 1);
    if (n > 0)
        std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
}

// A word without leading digits gives 0; "-12a" gives -12.
int word_value(std::string_view word)
{
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+'))
        negative = word[i++] == '-';
    long value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        if (value > 1000000000L)
            break;
    }
    return int(negative ? -value : value);
}

std::string library_prompt(const char *name, int record)
{
    LIBRARY_TEXT text;
    if (read_library_text(name, &text) != 0)
        return {};
    const std::string_view bytes = text.view();
    size_t pos = 0;
    std::string_view s;
    // Record 2 takes three steps, since the walk starts at record 0; a negative record takes none
    // and gives "".
    for (int i = 0; i <= record; ++i)
        if (!next_prompt(bytes, &pos, &s))
            return {};
    return std::string(s);
}

// "%1 of %2%%" with the values 3 and 9 gives "3 of 9%". Values are added as they are, so a "%"
// inside one is not expanded again.
std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        const char d = pattern[++i];
        if (d == '%') {
            out += '%';
        } else if (d >= '1' && d <= '9') {
            const size_t k = size_t(d - '1');
            if (k < values.size())
                out += values.begin()[k];
        } else {
            // An unknown pair such as "%x" or "%0" is kept as written.
            out += c;
            out += d;
        }
    }
    return out;
}
