// files/chart_photograph.cpp — the photograph and the signatures of the charts that show
// it. A signature hashes the chart's size, the cells of its outline row by row and its
// 768-byte palette; the photograph is given out only while the chart's signature is one
// of those kept, the oldest signature going first once there are too many.
#include "features/files/chart_photograph.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/shared_state.h"
#include "kit/gx_virtual.h"

namespace {

enum { MOST_SIGNATURES = 32 };

struct PHOTOGRAPH_STATE {
    CHART_PHOTOGRAPH photo;
    std::vector<uint64_t> signatures;  // charts that show the photograph, oldest first
};
PHOTOGRAPH_STATE kept;

constexpr uint64_t MIX = 0x9E3779B97F4A7C15ull;

uint64_t mix_in(uint64_t h, uint64_t word)
{
    h ^= word;
    h *= MIX;
    return h ^ (h >> 29);
}

uint64_t hash_bytes(uint64_t h, const uint8_t *p, size_t n)
{
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w = 0;
        std::memcpy(&w, p + k, 8);
        h = mix_in(h, w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p + k, n - k);
    return mix_in(h, tail ^ uint64_t(n) << 56);
}

// The signature of the chart now: its size, the cells of its outline and its palette.
uint64_t chart_signature()
{
    const int w = Image_width, h = Image_height;
    uint64_t sig = mix_in(0x5049435455524521ull, uint64_t(uint16_t(w)) << 16 | uint16_t(h));
    if (w > 0 && h > 0 && all_symbols.vptr && start_col >= 0 && start_row >= 0 &&
        start_col + w <= all_symbols.bplin && start_row + h <= all_symbols.vres) {
        std::vector<uint8_t> row(size_t(all_symbols.bplin));
        for (int y = 0; y < h; y++) {
            GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, row.data());
            sig = hash_bytes(sig, row.data() + start_col, size_t(w));
        }
    }
    return hash_bytes(sig, fi.palette, sizeof fi.palette);
}

}  // namespace

bool keep_chart_photograph(int width, int height, const uint8_t *rgba)
{
    drop_chart_photograph();
    if (width < 1 || height < 1)
        return false;
    const size_t cells = size_t(width) * size_t(height);
    // a photograph too large for the memory free is simply not kept
    std::unique_ptr<uint8_t[]> rgb(new (std::nothrow) uint8_t[3 * cells]);
    if (!rgb)
        return false;
    for (size_t i = 0; i < cells; i++)
        std::memcpy(&rgb[3 * i], rgba + 4 * i, 3);
    kept.photo.width = width;
    kept.photo.height = height;
    kept.photo.rgb = std::move(rgb);
    kept.signatures.push_back(chart_signature());
    return true;
}

const CHART_PHOTOGRAPH *chart_photograph()
{
    if (kept.signatures.empty() || kept.photo.width != Image_width ||
        kept.photo.height != Image_height)
        return nullptr;
    const uint64_t now = chart_signature();
    return std::find(kept.signatures.begin(), kept.signatures.end(), now) != kept.signatures.end()
               ? &kept.photo
               : nullptr;
}

void photograph_follows_chart()
{
    if (kept.signatures.empty())
        return;
    const uint64_t now = chart_signature();
    std::erase(kept.signatures, now);
    if (kept.signatures.size() >= MOST_SIGNATURES)
        kept.signatures.erase(kept.signatures.begin());
    kept.signatures.push_back(now);
}

void drop_chart_photograph()
{
    kept = PHOTOGRAPH_STATE{};
}
