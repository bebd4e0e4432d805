// core/library_text.h — text entries of the resource library and the walk through
// their records. An entry is read whole into a buffer that ends in a zero byte; the
// walkers never step past its end, so a damaged or short entry only ends the walk.
//   prompt record  "string$\r\n": the string; the next record starts len + 3 on
//   word           a run of non-blank characters, blanks and line ends skipped before it
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

struct LIBRARY_TEXT {
    std::unique_ptr<char[]> bytes;  // size bytes and a zero
    int32_t size = 0;
    std::string_view view() const { return {bytes.get(), size_t(size)}; }
};

// Reads entry name of pavlom_lib (file_info then describes it). 0, -1 when the entry is
// missing or unreadable, MSG_NO_MEMORY when no buffer can hold it.
int read_library_text(const char *name, LIBRARY_TEXT *text);
// The prompt record at pos into out; pos moves by its length + 3. false at the end.
bool next_prompt(std::string_view bytes, size_t *pos, std::string_view *out);
// The next word from pos into out; pos moves past it. false at the end.
bool next_word(std::string_view bytes, size_t *pos, std::string_view *out);
// Copies s into a buffer of size bytes (size >= 1), cut to fit, always terminated.
void copy_cut(char *buffer, int size, std::string_view s);
// The decimal value of a word (leading sign allowed, stops at the first non-digit).
int word_value(std::string_view word);
// Record `record` (0-based) of entry name, "" when the entry or record is missing.
std::string library_prompt(const char *name, int record);
// pattern with %1 ... %9 replaced by values[0 ...] ("" past the last value) and %% by %.
std::string fill_in(std::string_view pattern, std::initializer_list<std::string_view> values);
