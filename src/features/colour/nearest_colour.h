// features/colour/nearest_colour.h — the nearest-colour search of FindNearestmatch made fast for
// the millions of lookups of error diffusion, with exactly the same results (distance
// 3 dr^2 + 4 dg^2 + 2 db^2, the lowest index winning ties). Colours are grouped in cubes
// of 8 x 8 x 8; the first lookup in a cube lists, in index order, the entries that can
// be nearest to some colour in it. The first four of a cube's list sit in the cube's own
// record and every lookup compares them without a branch; the few cubes with longer
// lists go on in a shared list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// An entry packed as red | green << 8 | blue << 16 | index << 24.
using NEAREST_ENTRY = uint32_t;

struct NEAREST_CACHE {
    uint8_t palette[256][3] = {};
    int num_colors = 0;
    int first = 0;  // the lowest entry searched
    // Per cube: the first four entries of its list (a shorter list repeats its last).
    std::unique_ptr<NEAREST_ENTRY[][4]> quads;
    // Per cube: 0 while not listed; 1 when the four are the whole list; else the rest
    // of the list is candidates[tag >> 8 ...] in (tag & 255) - 1 groups of four.
    std::unique_ptr<uint32_t[]> tags;
    std::vector<NEAREST_ENTRY> candidates;
    // Per block of 64, 32 or 16 colours a side (the 64 largest first, then the 512, then
    // the 4096): NOT_LISTED, else the block's list, the entries that can be nearest to a
    // colour in it, is block_entries[v >> 9 ...] of v & 511.
    std::unique_ptr<uint32_t[]> blocks;
    std::vector<uint8_t> block_entries;
};

// Prepares c for palette entries first ... num_colors - 1 (the palette is copied); the
// entries are still numbered from 0. 0, or -1 when out of memory (c then has no colours).
int nearest_begin(NEAREST_CACHE *c, const uint8_t *palette, int num_colors, int first = 0);
// The nearest entry for a cube whose tag is not 1 (listing the cube when needed).
NEAREST_ENTRY nearest_rest(NEAREST_CACHE *c, int r, int g, int b);

inline int32_t nearest_distance(int r, int g, int b, NEAREST_ENTRY e)
{
    const int dr = r - int(e & 255), dg = g - int((e >> 8) & 255), db = b - int((e >> 16) & 255);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

inline size_t nearest_cube(int r, int g, int b)
{
    return size_t(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
}

#if defined(__SSE2__)
// The nearest of the four entries at k to `both` (the colour in lanes of 16 bits: red,
// green, blue and one weighed 0, twice over); on a tie the earlier wins. Lanes of 16
// bits hold the differences of each entry's red, green, blue (and index, weighed 0),
// squared and weighed in pairs; the keys distance x 4 + position make the least key the
// nearest entry with the lowest position. *distance gets its distance.
[[gnu::always_inline]] inline NEAREST_ENTRY nearest_of_four_lanes(const NEAREST_ENTRY *k,
                                                                  __m128i both, int32_t *distance)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(k));
    const __m128i weight = _mm_setr_epi16(3, 4, 2, 0, 3, 4, 2, 0);
    const __m128i d01 = _mm_sub_epi16(both, _mm_unpacklo_epi8(four, zero));
    const __m128i d23 = _mm_sub_epi16(both, _mm_unpackhi_epi8(four, zero));
    const __m128 s01 = _mm_castsi128_ps(_mm_madd_epi16(d01, _mm_mullo_epi16(d01, weight)));
    const __m128 s23 = _mm_castsi128_ps(_mm_madd_epi16(d23, _mm_mullo_epi16(d23, weight)));
    const __m128i d = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(s01, s23, 0x88)),
                                    _mm_castps_si128(_mm_shuffle_ps(s01, s23, 0xDD)));
    __m128i key = _mm_or_si128(_mm_slli_epi32(d, 2), _mm_setr_epi32(0, 1, 2, 3));
    // Keys below 65535 are compared in lanes of 16 bits, less 32768, where the larger
    // ones saturate.
    const __m128i low = _mm_sub_epi32(key, _mm_set1_epi32(32768));
    const __m128i narrow = _mm_packs_epi32(low, low);
    __m128i least16 = _mm_min_epi16(narrow, _mm_shufflelo_epi16(narrow, 0x4E));
    least16 = _mm_min_epi16(least16, _mm_shufflelo_epi16(least16, 0xB1));
    const uint32_t small = uint32_t(_mm_extract_epi16(least16, 0)) ^ 0x8000u;
    if (small != 0xFFFF) [[likely]] {
        *distance = int32_t(small >> 2);
        return k[small & 3];
    }
    __m128i other = _mm_shuffle_epi32(key, 0x4E);
    __m128i less = _mm_cmplt_epi32(other, key);
    key = _mm_or_si128(_mm_and_si128(less, other), _mm_andnot_si128(less, key));
    other = _mm_shuffle_epi32(key, 0xB1);
    less = _mm_cmplt_epi32(other, key);
    key = _mm_or_si128(_mm_and_si128(less, other), _mm_andnot_si128(less, key));
    const uint32_t least = uint32_t(_mm_cvtsi128_si32(key));
    *distance = int32_t(least >> 2);
    return k[least & 3];
}
#endif

// The nearest of four entries; on a tie the earlier wins. *distance gets its distance.
[[gnu::always_inline]] inline NEAREST_ENTRY nearest_of_four(const NEAREST_ENTRY *k, int r, int g,
                                                            int b, int32_t *distance)
{
#if defined(__SSE2__)
    const __m128i colour =
        _mm_unpacklo_epi8(_mm_set1_epi32(int(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16)),
                          _mm_setzero_si128());
    return nearest_of_four_lanes(k, colour, distance);
#else
    const int32_t d0 = nearest_distance(r, g, b, k[0]), d1 = nearest_distance(r, g, b, k[1]),
                  d2 = nearest_distance(r, g, b, k[2]), d3 = nearest_distance(r, g, b, k[3]);
    const int32_t da = d1 < d0 ? d1 : d0, db = d3 < d2 ? d3 : d2;
    const NEAREST_ENTRY ea = d1 < d0 ? k[1] : k[0], eb = d3 < d2 ? k[3] : k[2];
    *distance = db < da ? db : da;
    return db < da ? eb : ea;
#endif
}

// The nearest entry with its colour (r, g, b 0 ... 255); quads and tags are c's, held
// by the caller so that a loop keeps them in registers.
[[gnu::always_inline]] inline NEAREST_ENTRY nearest_entry(const NEAREST_ENTRY (*quads)[4],
                                                          const uint32_t *tags, NEAREST_CACHE *c,
                                                          int r, int g, int b)
{
    const size_t cube = nearest_cube(r, g, b);
    if (tags[cube] != 1) [[unlikely]]
        return nearest_rest(c, r, g, b);
    int32_t best;
    return nearest_of_four(quads[cube], r, g, b, &best);
}

#if defined(__SSE2__)
// The nearest entry to `colour` (lanes of 16 bits: red, green, blue, and a fourth that
// is not used, the upper half 0) in *entry, and the error colour - entry in the same
// lanes (the fourth lane undefined): the same search as nearest_entry, for a colour
// that is kept in vector registers.
[[gnu::always_inline]] inline __m128i nearest_error(const NEAREST_ENTRY (*quads)[4],
                                                    const uint32_t *tags, NEAREST_CACHE *c,
                                                    __m128i colour, NEAREST_ENTRY *entry)
{
    const __m128i zero = _mm_setzero_si128();
    // The cube: red / 8 x 1024 + green / 8 x 32 + blue / 8, as nearest_cube gives it.
    const __m128i parts =
        _mm_madd_epi16(_mm_srli_epi16(colour, 3), _mm_setr_epi16(1024, 32, 1, 0, 0, 0, 0, 0));
    const size_t cube =
        size_t(uint32_t(_mm_cvtsi128_si32(_mm_add_epi32(parts, _mm_srli_epi64(parts, 32)))));
    NEAREST_ENTRY e;
    if (tags[cube] != 1) [[unlikely]] {
        e = nearest_rest(c, _mm_extract_epi16(colour, 0), _mm_extract_epi16(colour, 1),
                         _mm_extract_epi16(colour, 2));
    } else {
        int32_t distance;
        e = nearest_of_four_lanes(quads[cube], _mm_unpacklo_epi64(colour, colour), &distance);
    }
    *entry = e;
    return _mm_sub_epi16(colour, _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(e)), zero));
}
#endif

inline uint8_t nearest_find(NEAREST_CACHE *c, uint8_t r, uint8_t g, uint8_t b)
{
    if (c->num_colors <= c->first)
        return uint8_t(c->first);
    return uint8_t(nearest_entry(c->quads.get(), c->tags.get(), c, r, g, b) >> 24);
}
