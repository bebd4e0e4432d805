// tests/support/byte_files.h — whole files as bytes, for tests that compare what the
// program wrote.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace bytefiles {

using Bytes = std::vector<uint8_t>;

inline Bytes read_bytes(const std::filesystem::path &p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path &p, const Bytes &b)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

}  // namespace bytefiles
