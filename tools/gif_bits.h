// tools/gif_bits.h — the byte level of the GIF files the data generators write: LZW
// codes packed least significant bit first, the packed codes cut into sub-blocks, and
// 16-bit fields low byte first. Each generator's own encoder chooses the codes and widths.
#pragma once
#include <cstdint>
#include <vector>

// Codes packed into bytes; flush writes the last partial byte once all codes are put.
struct GIF_BITS {
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;  // bits not yet written, the oldest lowest
    int nbits = 0;     // how many of them
    void put(int code, int size);
    void flush();
};

// bytes as sub-blocks of up to 255 bytes, each after its length, ended by a 0 length.
std::vector<uint8_t> gif_sub_blocks(const std::vector<uint8_t> &bytes);
void gif_put16(std::vector<uint8_t> *f, int v);  // v's low byte, then its high byte
