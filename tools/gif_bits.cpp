// tools/gif_bits.cpp — bit packing and sub-blocks for the generators' GIF files.
#include "gif_bits.h"

#include <algorithm>

void GIF_BITS::put(int code, int size)
{
    // At most 7 bits wait between calls. A code with bits above size would spill into the next
    // one. Codes 4, 1, 5 of 3 bits make 0x14C: 0x4C goes out, one bit stays.
    acc |= uint32_t(code) << nbits;
    nbits += size;
    while (nbits >= 8) {
        bytes.push_back(uint8_t(acc & 0xFF));
        acc >>= 8;
        nbits -= 8;
    }
}

void GIF_BITS::flush()
{
    if (nbits > 0)
        bytes.push_back(uint8_t(acc & 0xFF));
    acc = 0;
    nbits = 0;
}

std::vector<uint8_t> gif_sub_blocks(const std::vector<uint8_t> &bytes)
{
    std::vector<uint8_t> blocks;
    // 600 bytes become blocks of 255, 255 and 90; empty input leaves just the closing 0.
    for (size_t at = 0; at < bytes.size(); at += 255) {
        const size_t n = std::min<size_t>(255, bytes.size() - at);
        blocks.push_back(uint8_t(n));
        blocks.insert(blocks.end(), bytes.begin() + long(at), bytes.begin() + long(at + n));
    }
    blocks.push_back(0);
    return blocks;
}

void gif_put16(std::vector<uint8_t> *f, int v)
{
    f->push_back(uint8_t(v & 0xFF));
    // Bits of v above the low 16 are dropped.
    f->push_back(uint8_t(v >> 8));
}
