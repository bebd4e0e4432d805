// features/colour/floss_reduce.cpp — choosing flosses for a chart. Everything is measured
// in CIELAB: centres move by weighted means, and every centre is then snapped to the
// floss whose CIEDE2000 sum over the centre's own pixels is least, so the chart's colours
// are always real flosses and no two centres hold the same floss. Blank cells (index 0)
// never take part: they keep their index and neither take nor give diffusion error.
#include "features/colour/floss_reduce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "core/colour_difference.h"
#include "core/floss_match.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/shared_state.h"
#include "features/chart/stray_stitches.h"
#include "features/files/chart_photograph.h"
#include "gui/dialogs.h"
#include "kit/dos_files.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

namespace {

enum {
    SNAP_CANDIDATES = 12,   // flosses nearest a centre (CIE76) tried when snapping it
    ASSIGN_CANDIDATES = 8,  // chosen flosses nearest a colour (CIE76) compared by CIEDE2000
    MAX_ROUNDS = 40,
    MAX_SWAP_PASSES = 8,
    SWAP_NEIGHBOURS = 6,  // flosses nearest each sample (CIE76) that the exchange tries
};
// Colours past this many are merged before the choice.
constexpr size_t MOST_SAMPLES = 256;
// The exchange step needs a table of samples x flosses; past this size it is left out.
constexpr size_t MAX_SWAP_TABLE = size_t(1) << 22;
// A centre whose pixels are fewer than this share of all is re-seeded.
constexpr double STARVED_SHARE = 0.002;
// Candidates beyond FAR_76 x the nearest CIE76 distance + FAR_76_SLACK are not compared.
constexpr float FAR_76 = 2.5f, FAR_76_SLACK = 3.0f;
// CIEDE2000 is at least the lightness difference over SL, and SL is at most 1.747.
constexpr float LIGHTNESS_BOUND = 0.57f;
// The rounds stop when the mean error falls by less than this share.
constexpr double SETTLED = 1e-4;

struct SAMPLE {
    LAB lab;
    double weight;
};

// The chosen flosses nearest to lab by CIEDE2000, after a CIE76 short list.
int nearest_of(const LAB &lab, const std::vector<LAB> &floss_lab, const std::vector<int> &chosen)
{
    const int n = int(chosen.size());
    if (n <= ASSIGN_CANDIDATES) {
        int best = 0;
        float best_d = 1e30f;
        for (int k = 0; k < n; k++) {
            const LAB &f = floss_lab[size_t(chosen[size_t(k)])];
            if (std::fabs(lab.L - f.L) * LIGHTNESS_BOUND > best_d)
                continue;
            const float d = colour_de2000(lab, f);
            if (d < best_d) {
                best_d = d;
                best = k;
            }
        }
        return best;
    }
    std::pair<float, int> near[ASSIGN_CANDIDATES];
    int held = 0;
    for (int k = 0; k < n; k++) {
        const float d = colour_de76(lab, floss_lab[size_t(chosen[size_t(k)])]);
        if (held < ASSIGN_CANDIDATES) {
            near[held++] = {d, k};
            std::push_heap(near, near + held);
        } else if (d < near[0].first) {
            std::pop_heap(near, near + held);
            near[held - 1] = {d, k};
            std::push_heap(near, near + held);
        }
    }
    // nearest in CIE76 first, so that the bound of the lightness soon leaves most out
    std::sort_heap(near, near + held);
    int best = near[0].second;
    float best_d = 1e30f;
    const float least76 = near[0].first;
    for (int k = 0; k < held; k++) {
        // a floss much farther in CIE76 than the nearest is never nearer by CIEDE2000
        if (near[k].first > FAR_76 * least76 + FAR_76_SLACK)
            break;
        const LAB &f = floss_lab[size_t(chosen[size_t(near[k].second)])];
        if (std::fabs(lab.L - f.L) * LIGHTNESS_BOUND > best_d)
            continue;
        const float d = colour_de2000(lab, f);
        // equal differences go to the earlier chosen floss, whatever the heap's order
        if (d < best_d || (d == best_d && near[k].second < best)) {
            best_d = d;
            best = near[k].second;
        }
    }
    return best;
}

LAB weighted_mean(const std::vector<SAMPLE> &s, const std::vector<int> &members)
{
    double L = 0, a = 0, b = 0, w = 0;
    for (int m : members) {
        const SAMPLE &x = s[size_t(m)];
        L += x.lab.L * x.weight;
        a += x.lab.a * x.weight;
        b += x.lab.b * x.weight;
        w += x.weight;
    }
    if (w <= 0)
        return {0, 0, 0};
    return {float(L / w), float(a / w), float(b / w)};
}

// The floss not yet taken whose CIEDE2000 sum over the members is least, among those
// nearest the members' mean; -1 when every floss is taken.
int snap(const std::vector<SAMPLE> &s, const std::vector<int> &members,
         const std::vector<LAB> &floss_lab, const std::vector<char> &taken)
{
    const LAB centre = weighted_mean(s, members);
    std::vector<std::pair<float, int>> order;
    order.reserve(floss_lab.size());
    for (size_t f = 0; f < floss_lab.size(); f++)
        if (!taken[f])
            order.push_back({colour_de76(centre, floss_lab[f]), int(f)});
    if (order.empty())
        return -1;
    const size_t tried = std::min<size_t>(SNAP_CANDIDATES, order.size());
    std::partial_sort(order.begin(), order.begin() + long(tried), order.end());
    int best = order[0].second;
    double best_sum = 1e300;
    for (size_t k = 0; k < tried; k++) {
        const int f = order[k].second;
        double sum = 0;
        for (int m : members)
            sum += s[size_t(m)].weight * colour_de2000(s[size_t(m)].lab, floss_lab[size_t(f)]);
        if (sum < best_sum) {
            best_sum = sum;
            best = f;
        }
    }
    return best;
}

// Splits members in two at the weighted median of the axis along which they spread
// most; false when they cannot be split (a single distinct colour).
bool split_box(const std::vector<SAMPLE> &s, std::vector<int> members, std::vector<int> *low,
               std::vector<int> *high)
{
    if (members.size() < 2)
        return false;
    const LAB mean = weighted_mean(s, members);
    double spread[3] = {0, 0, 0};
    for (int m : members) {
        const SAMPLE &x = s[size_t(m)];
        spread[0] += x.weight * (x.lab.L - mean.L) * (x.lab.L - mean.L);
        spread[1] += x.weight * (x.lab.a - mean.a) * (x.lab.a - mean.a);
        spread[2] += x.weight * (x.lab.b - mean.b) * (x.lab.b - mean.b);
    }
    const int axis = int(std::max_element(spread, spread + 3) - spread);
    if (spread[axis] <= 0)
        return false;
    auto value = [&](int m) {
        const LAB &l = s[size_t(m)].lab;
        return axis == 0 ? l.L : axis == 1 ? l.a : l.b;
    };
    std::stable_sort(members.begin(), members.end(),
                     [&](int x, int y) { return value(x) < value(y); });
    double total = 0;
    for (int m : members)
        total += s[size_t(m)].weight;
    double run = 0;
    size_t cut = 1;
    for (size_t k = 0; k + 1 < members.size(); k++) {
        run += s[size_t(members[k])].weight;
        cut = k + 1;
        if (run >= total / 2)
            break;
    }
    // never cut between two equal values: move the cut to the next change
    while (cut < members.size() && value(members[cut]) == value(members[cut - 1]))
        cut++;
    if (cut == members.size()) {
        cut = 1;
        while (cut < members.size() && value(members[cut]) == value(members[0]))
            cut++;
        if (cut == members.size())
            return false;
    }
    low->assign(members.begin(), members.begin() + long(cut));
    high->assign(members.begin() + long(cut), members.end());
    return true;
}

double box_error(const std::vector<SAMPLE> &s, const std::vector<int> &members)
{
    const LAB mean = weighted_mean(s, members);
    double e = 0;
    for (int m : members) {
        const SAMPLE &x = s[size_t(m)];
        const double d = colour_de76(x.lab, mean);
        e += x.weight * d * d;
    }
    return e;
}

// Weighted median cut into at most count boxes, the box of most squared error first.
std::vector<std::vector<int>> median_cut(const std::vector<SAMPLE> &s, int count)
{
    std::vector<std::vector<int>> boxes(1);
    boxes[0].resize(s.size());
    std::iota(boxes[0].begin(), boxes[0].end(), 0);
    std::vector<char> whole(1, 0);  // the box holds one colour and cannot split
    std::vector<double> error(1, box_error(s, boxes[0]));
    while (int(boxes.size()) < count) {
        int pick = -1;
        double most = -1;
        for (size_t k = 0; k < boxes.size(); k++) {
            if (whole[k])
                continue;
            if (error[k] > most) {
                most = error[k];
                pick = int(k);
            }
        }
        if (pick < 0)
            break;
        std::vector<int> low, high;
        if (!split_box(s, boxes[size_t(pick)], &low, &high)) {
            whole[size_t(pick)] = 1;
            continue;
        }
        error[size_t(pick)] = box_error(s, low);
        error.push_back(box_error(s, high));
        boxes[size_t(pick)] = std::move(low);
        boxes.push_back(std::move(high));
        whole.push_back(0);
    }
    return boxes;
}

// Exchanges chosen flosses for others while one exchange lowers the total CIEDE2000 of
// the samples to their nearest chosen floss (the swap step of k-medoids), measured on a
// table of every sample's difference to every floss.
void swap_refine(const std::vector<SAMPLE> &s, const std::vector<LAB> &all_flosses,
                 std::vector<int> *chosen)
{
    const size_t U = s.size(), N = chosen->size();
    if (N == 0)
        return;
    // the flosses worth trying: those chosen and the few nearest each sample
    std::vector<char> wanted(all_flosses.size(), 0);
    for (int f : *chosen)
        wanted[size_t(f)] = 1;
    for (const SAMPLE &x : s) {
        std::pair<float, size_t> near[SWAP_NEIGHBOURS];
        int held = 0;
        for (size_t f = 0; f < all_flosses.size(); f++) {
            const float d = colour_de76(x.lab, all_flosses[f]);
            if (held < SWAP_NEIGHBOURS) {
                near[held++] = {d, f};
                std::push_heap(near, near + held);
            } else if (d < near[0].first) {
                std::pop_heap(near, near + held);
                near[held - 1] = {d, f};
                std::push_heap(near, near + held);
            }
        }
        for (int k = 0; k < held; k++)
            wanted[near[k].second] = 1;
    }
    std::vector<int> floss_of;  // candidate position -> floss
    std::vector<int> position(all_flosses.size(), -1);
    for (size_t f = 0; f < all_flosses.size(); f++)
        if (wanted[f]) {
            position[f] = int(floss_of.size());
            floss_of.push_back(int(f));
        }
    const size_t F = floss_of.size();
    if (U * F > MAX_SWAP_TABLE)
        return;
    // d(u, c), kept by candidate, is worked out the first time it is needed
    std::vector<float> d(U * F, -1.0f);
    const auto diff = [&](size_t u, size_t c) {
        float &x = d[c * U + u];
        if (x < 0)
            x = colour_de2000(s[u].lab, all_flosses[size_t(floss_of[c])]);
        return x;
    };
    std::vector<size_t> pick(N);  // chosen k -> candidate position
    std::vector<char> in(F, 0);
    for (size_t k = 0; k < N; k++) {
        pick[k] = size_t(position[size_t((*chosen)[k])]);
        in[pick[k]] = 1;
    }
    std::vector<float> best(U), second(U);
    std::vector<size_t> owner(U);
    auto nearest = [&]() {
        for (size_t u = 0; u < U; u++) {
            best[u] = second[u] = 1e30f;
            for (size_t k = 0; k < N; k++) {
                const float x = diff(u, pick[k]);
                if (x < best[u]) {
                    second[u] = best[u];
                    best[u] = x;
                    owner[u] = k;
                } else if (x < second[u])
                    second[u] = x;
            }
        }
    };
    // delta[k * F + c]: the change of the total when chosen k gives way to candidate c.
    // A sample owned by k goes to the nearer of c and its second; any other sample to
    // the nearer of c and its own, which is shared by every k: one walk over the samples
    // serves every k.
    std::vector<double> delta(N * F, 0.0), own(N);
    const auto all_deltas = [&]() {
        for (size_t c = 0; c < F; c++) {
            if (in[c])
                continue;
            const float Lc = all_flosses[size_t(floss_of[c])].L;
            double shared = 0;
            std::fill(own.begin(), own.end(), 0.0);
            for (size_t u = 0; u < U; u++) {
                // a candidate whose lightness alone puts it past the second is no nearer
                const float dc = std::fabs(s[u].lab.L - Lc) * LIGHTNESS_BOUND >= second[u]
                                     ? second[u]
                                     : diff(u, c);
                const double gain = dc < best[u] ? double(dc) - best[u] : 0.0;
                shared += s[u].weight * gain;
                own[owner[u]] += s[u].weight * (double(std::min(dc, second[u])) - best[u] - gain);
            }
            for (size_t k = 0; k < N; k++)
                delta[k * F + c] = shared + own[k];
        }
    };
    nearest();
    double total = 0;
    for (const SAMPLE &x : s)
        total += x.weight;
    bool fresh = false;
    for (int pass = 0; pass < MAX_SWAP_PASSES; pass++) {
        bool improved = false;
        for (size_t k = 0; k < N; k++) {
            if (!fresh)
                all_deltas();
            fresh = true;
            double best_delta = -1e-6 * total;
            size_t best_c = F;
            for (size_t c = 0; c < F; c++)
                if (!in[c] && delta[k * F + c] < best_delta) {
                    best_delta = delta[k * F + c];
                    best_c = c;
                }
            if (best_c == F)
                continue;
            in[pick[k]] = 0;
            in[best_c] = 1;
            pick[k] = best_c;
            (*chosen)[k] = floss_of[best_c];
            nearest();
            fresh = false;
            improved = true;
        }
        if (!improved)
            break;
    }
}

}  // namespace

std::vector<int> choose_flosses(const std::vector<WEIGHTED_COLOUR> &colours,
                                const std::vector<DMC_RECORD> &flosses, int count, double *error)
{
    if (error)
        *error = 0;
    std::vector<SAMPLE> s;
    double total = 0;
    for (const WEIGHTED_COLOUR &c : colours)
        if (c.weight > 0) {
            s.push_back({srgb_to_lab(c.r, c.g, c.b), double(c.weight)});
            total += c.weight;
        }
    count = std::min<int>(count, int(flosses.size()));
    if (s.empty() || count < 1)
        return {};
    // many colours (a photograph's) are first merged into the weighted means of the boxes
    // of a median cut; the choice works on those, the result is judged on them all
    std::vector<SAMPLE> all;  // the colours before the merge, when there was one
    if (s.size() > MOST_SAMPLES) {
        std::vector<SAMPLE> merged;
        for (const std::vector<int> &box : median_cut(s, int(MOST_SAMPLES))) {
            double w = 0;
            for (int m : box)
                w += s[size_t(m)].weight;
            merged.push_back({weighted_mean(s, box), w});
        }
        all = std::move(s);
        s = std::move(merged);
    }
    std::vector<LAB> floss_lab(flosses.size());
    for (size_t f = 0; f < flosses.size(); f++)
        floss_lab[f] = srgb_to_lab(flosses[f].RED, flosses[f].GREEN, flosses[f].BLUE);

    // seeds: one floss per box of the median cut
    std::vector<char> taken(flosses.size(), 0);
    std::vector<int> chosen;
    for (const std::vector<int> &box : median_cut(s, count)) {
        const int f = snap(s, box, floss_lab, taken);
        if (f < 0)
            break;
        taken[size_t(f)] = 1;
        chosen.push_back(f);
    }

    std::vector<int> owner(s.size(), 0);
    auto assign = [&]() {
        double sum = 0;
        for (size_t m = 0; m < s.size(); m++) {
            owner[m] = nearest_of(s[m].lab, floss_lab, chosen);
            sum +=
                s[m].weight * colour_de2000(s[m].lab, floss_lab[size_t(chosen[size_t(owner[m])])]);
        }
        return sum / total;
    };

    double err = assign();
    std::vector<int> best = chosen;
    double best_err = err;
    for (int round = 0; round < MAX_ROUNDS && best_err > 0; round++) {
        std::vector<std::vector<int>> members(chosen.size());
        std::vector<double> served(chosen.size(), 0), erred(chosen.size(), 0);
        for (size_t m = 0; m < s.size(); m++) {
            const size_t k = size_t(owner[m]);
            members[k].push_back(int(m));
            served[k] += s[m].weight;
            erred[k] += s[m].weight * colour_de2000(s[m].lab, floss_lab[size_t(chosen[k])]);
        }
        // every centre moves to the floss that serves its own pixels best
        std::fill(taken.begin(), taken.end(), 0);
        std::vector<int> next;
        std::vector<size_t> starved;
        for (size_t k = 0; k < chosen.size(); k++) {
            if (served[k] < STARVED_SHARE * total) {
                starved.push_back(k);
                continue;
            }
            const int f = snap(s, members[k], floss_lab, taken);
            if (f < 0)
                continue;
            taken[size_t(f)] = 1;
            next.push_back(f);
        }
        // a starved centre goes to the part of the worst cluster that its floss serves least
        for (size_t n = 0; n < starved.size(); n++) {
            size_t worst = 0;
            for (size_t k = 1; k < chosen.size(); k++)
                if (erred[k] > erred[worst])
                    worst = k;
            std::vector<int> low, high;
            if (erred[worst] <= 0 || !split_box(s, members[worst], &low, &high))
                break;
            erred[worst] = 0;
            const LAB here = floss_lab[size_t(chosen[worst])];
            const double dl = colour_de76(weighted_mean(s, low), here);
            const double dh = colour_de76(weighted_mean(s, high), here);
            const int f = snap(s, dl > dh ? low : high, floss_lab, taken);
            if (f < 0)
                break;
            taken[size_t(f)] = 1;
            next.push_back(f);
        }
        if (next.empty())
            break;
        chosen = next;
        const double e = assign();
        const bool settled = e > best_err * (1 - SETTLED);
        if (e < best_err) {
            best_err = e;
            best = chosen;
        }
        if (settled && starved.empty())
            break;
        err = e;
    }

    chosen = best;
    swap_refine(s, floss_lab, &chosen);

    // keep only the flosses that serve a pixel, in the order they were chosen
    if (!all.empty())
        s = std::move(all);
    std::vector<char> used(chosen.size(), 0);
    for (size_t m = 0; m < s.size(); m++)
        used[size_t(nearest_of(s[m].lab, floss_lab, chosen))] = 1;
    std::vector<int> result;
    for (size_t k = 0; k < chosen.size(); k++)
        if (used[k])
            result.push_back(chosen[k]);
    if (error) {
        double sum = 0;
        for (const SAMPLE &x : s)
            sum +=
                x.weight *
                colour_de2000(
                    x.lab, floss_lab[size_t(result[size_t(nearest_of(x.lab, floss_lab, result))])]);
        *error = sum / total;
    }
    return result;
}

// --- the chart ---------------------------------------------------------------------------

namespace {

int read_flosses(std::vector<DMC_RECORD> *flosses)
{
    FILE *fp = rgb_file_here ? dos_fopen(rgb_file_here, "rb") : nullptr;
    if (!fp)
        return MSG_NO_FLOSS_TABLE;
    const int n = dmc_read_table(fp, flosses, nullptr);
    std::fclose(fp);
    return n > 0 ? 0 : MSG_NO_FLOSS_TABLE;
}

// Floyd-Steinberg over the chart in linear light: each stitch takes the chosen floss
// nearest its colour plus the error it was handed; blank cells are skipped and their
// shares dropped. out_row receives the new indices (1 + position in chosen).
struct DIFFUSION {
    int width;
    std::vector<float> here, below;  // (width + 2) x 3 errors, one cell of margin each side
    std::vector<uint8_t> cache;      // 32^3 nearest chosen positions + 1, 0 = not yet known
    std::vector<uint8_t> code;       // KEY_STEPS + 1 steps of linear light -> 5-bit sRGB
};
constexpr int KEY_STEPS = 4096;

// cells: the row's indices (and the next row's after them); rgb: each cell's colour.
void diffuse_row(DIFFUSION &d, const uint8_t *cells, const uint8_t *rgb, uint8_t *out,
                 const std::vector<LAB> &floss_lab, const std::vector<float> &floss_linear,
                 const std::vector<int> &chosen)
{
    std::fill(d.below.begin(), d.below.end(), 0.0f);
    for (int x = 0; x < d.width; x++) {
        if (cells[x] == 0) {
            out[x] = 0;
            continue;
        }
        float c[3];
        for (int k = 0; k < 3; k++)
            c[k] = std::clamp(srgb_to_linear(rgb[3 * x + k]) + d.here[size_t(3 * (x + 1) + k)],
                              0.0f, 1.0f);
        // the nearest floss of a colour is cached at 5 bits of sRGB a channel
        const int key = d.code[size_t(c[0] * KEY_STEPS)] << 10 |
                        d.code[size_t(c[1] * KEY_STEPS)] << 5 | d.code[size_t(c[2] * KEY_STEPS)];
        uint8_t &known = d.cache[size_t(key)];
        if (known == 0)
            known = uint8_t(1 + nearest_of(linear_to_lab(c[0], c[1], c[2]), floss_lab, chosen));
        const int k = known - 1;
        out[x] = uint8_t(1 + k);
        const float *f = &floss_linear[size_t(3 * chosen[size_t(k)])];
        const bool right = x + 1 < d.width && cells[x + 1] != 0;
        const bool down_left = x > 0 && cells[x - 1 + d.width] != 0;
        const bool down = cells[x + d.width] != 0;
        const bool down_right = x + 1 < d.width && cells[x + 1 + d.width] != 0;
        for (int ch = 0; ch < 3; ch++) {
            const float e = c[ch] - f[ch];
            if (right)
                d.here[size_t(3 * (x + 2) + ch)] += e * 7 / 16;
            if (down_left)
                d.below[size_t(3 * x + ch)] += e * 3 / 16;
            if (down)
                d.below[size_t(3 * (x + 1) + ch)] += e * 5 / 16;
            if (down_right)
                d.below[size_t(3 * (x + 2) + ch)] += e * 1 / 16;
        }
    }
    std::swap(d.here, d.below);
}

// The photograph's colours of the stitched cells, gathered in bins of BIN_BITS a
// channel, each bin holding the pixel-weighted mean of the colours that fell into it.
// The flosses are chosen among coarser bins of CHOOSE_BITS (summed from these), which
// keeps the choice as fast as on a chart of a few hundred colours; the plain remap gives
// each bin the floss nearest its own mean.
enum { BIN_BITS = 6, CHOOSE_BITS = 4 };
struct BIN_SUM {
    uint64_t n, r, g, b;
};
struct PHOTO_BINS {
    std::vector<int32_t> slot;  // bin key -> position in sums, -1 when empty
    std::vector<BIN_SUM> sums;
    std::vector<uint32_t> key;  // the bin key of each position
};

int bin_key(const uint8_t *p, int bits)
{
    const int s = 8 - bits;
    return (p[0] >> s) << (2 * bits) | (p[1] >> s) << bits | p[2] >> s;
}

WEIGHTED_COLOUR mean_of(const BIN_SUM &b)
{
    const auto avg = [&](uint64_t v) { return uint8_t((v + b.n / 2) / b.n); };
    return {avg(b.r), avg(b.g), avg(b.b), uint32_t(std::min<uint64_t>(b.n, UINT32_MAX))};
}

// The sum of bin key in sums, made empty on first use (slot: key -> position, -1 none;
// keys, when given, gets the key of each new position).
BIN_SUM &bin_at(std::vector<int32_t> &slot, std::vector<BIN_SUM> &sums, uint32_t key,
                std::vector<uint32_t> *keys = nullptr)
{
    int32_t &at = slot[key];
    if (at < 0) {
        at = int32_t(sums.size());
        sums.push_back({0, 0, 0, 0});
        if (keys)
            keys->push_back(key);
    }
    return sums[size_t(at)];
}

bool bin_photograph(const CHART_PHOTOGRAPH &photo, const std::vector<uint8_t> &cells, int width,
                    int height, PHOTO_BINS *bins)
{
    bins->slot.assign(size_t(1) << (3 * BIN_BITS), -1);
    for (size_t i = 0; i < size_t(width) * size_t(height); i++) {
        if (cells[i] == 0)
            continue;
        const uint8_t *p = &photo.rgb[3 * i];
        BIN_SUM &b = bin_at(bins->slot, bins->sums, uint32_t(bin_key(p, BIN_BITS)), &bins->key);
        b.n++;
        b.r += p[0];
        b.g += p[1];
        b.b += p[2];
    }
    return !bins->sums.empty();
}

// The bins merged CHOOSE_BITS a channel: the colours the flosses are chosen for.
std::vector<WEIGHTED_COLOUR> colours_to_choose(const PHOTO_BINS &bins)
{
    constexpr int drop = BIN_BITS - CHOOSE_BITS, mask = (1 << BIN_BITS) - 1;
    std::vector<int32_t> slot(size_t(1) << (3 * CHOOSE_BITS), -1);
    std::vector<BIN_SUM> merged;
    for (size_t k = 0; k < bins.sums.size(); k++) {
        const uint32_t key = bins.key[k];
        const uint32_t coarse = ((key >> (2 * BIN_BITS)) >> drop) << (2 * CHOOSE_BITS) |
                                (((key >> BIN_BITS) & mask) >> drop) << CHOOSE_BITS |
                                ((key & mask) >> drop);
        BIN_SUM &m = bin_at(slot, merged, coarse);
        const BIN_SUM &b = bins.sums[k];
        m.n += b.n;
        m.r += b.r;
        m.g += b.g;
        m.b += b.b;
    }
    std::vector<WEIGHTED_COLOUR> colours;
    colours.reserve(merged.size());
    for (const BIN_SUM &m : merged)
        colours.push_back(mean_of(m));
    return colours;
}

}  // namespace

int Reduce_to_flosses(int bits, bool diffuse, bool merge_strays)
{
    std::vector<DMC_RECORD> flosses;
    if (const int rc = read_flosses(&flosses); rc != 0)
        return rc;
    const int width = Image_width, height = Image_height;
    if (width < 1 || height < 1)
        return 0;
    // the picture behind the chart, while the chart still shows it
    const CHART_PHOTOGRAPH *photo = chart_photograph();

    // the chart's stitched cells, kept for an abort and read once for the histogram
    std::vector<uint8_t> cells(size_t(width) * size_t(height + 1), 0);
    uint32_t count[256] = {};
    for (int y = 0; y < height; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
        std::memcpy(&cells[size_t(y) * size_t(width)], this_row + start_col, size_t(width));
        for (int x = 0; x < width; x++)
            count[this_row[start_col + x]]++;
    }
    std::vector<WEIGHTED_COLOUR> colours;
    std::vector<int> index_of;
    PHOTO_BINS bins;
    if (photo) {
        if (!bin_photograph(*photo, cells, width, height, &bins))
            return 0;
        colours = colours_to_choose(bins);
    } else {
        for (int i = 1; i < 256; i++)
            if (count[i]) {
                const uint8_t *p = fi.palette + 3 * i;
                colours.push_back({p[0], p[1], p[2], count[i]});
                index_of.push_back(i);
            }
        if (colours.empty())
            return 0;
    }

    WINDOW *wait = openWait("Choosing the flosses", 1);
    const std::vector<int> chosen = choose_flosses(colours, flosses, (1 << bits) - 1);
    std::vector<LAB> floss_lab(flosses.size());
    std::vector<float> floss_linear(3 * flosses.size());
    for (size_t f = 0; f < flosses.size(); f++) {
        floss_lab[f] = srgb_to_lab(flosses[f].RED, flosses[f].GREEN, flosses[f].BLUE);
        floss_linear[3 * f] = srgb_to_linear(flosses[f].RED);
        floss_linear[3 * f + 1] = srgb_to_linear(flosses[f].GREEN);
        floss_linear[3 * f + 2] = srgb_to_linear(flosses[f].BLUE);
    }
    const auto nearest_index = [&](const WEIGHTED_COLOUR &c) {
        return uint8_t(1 + nearest_of(srgb_to_lab(c.r, c.g, c.b), floss_lab, chosen));
    };

    // the new indices, row by row; Esc leaves the chart as it was
    std::vector<uint8_t> moved(size_t(width) * size_t(height), 0);
    uint8_t remap[256] = {};
    std::vector<uint8_t> bin_floss;  // the photograph's bins: 1 + position in chosen
    if (!diffuse && photo) {
        bin_floss.resize(bins.sums.size());
        for (size_t k = 0; k < bins.sums.size(); k++)
            bin_floss[k] = nearest_index(mean_of(bins.sums[k]));
    } else if (!diffuse) {
        for (size_t k = 0; k < colours.size(); k++)
            remap[index_of[k]] = nearest_index(colours[k]);
    }
    DIFFUSION d{width, std::vector<float>(size_t(3 * (width + 2)), 0.0f),
                std::vector<float>(size_t(3 * (width + 2)), 0.0f),
                std::vector<uint8_t>(size_t(1) << 15, 0), std::vector<uint8_t>(KEY_STEPS + 1)};
    for (int k = 0; k <= KEY_STEPS; k++)
        d.code[size_t(k)] = uint8_t(linear_to_srgb(float(k) / KEY_STEPS) >> 3);
    std::vector<uint8_t> row_rgb(size_t(3 * width));
    for (int y = 0; y < height; y++) {
        updateWait(wait, y, height);
        if (Get_input() == KEY_ESC) {
            closeWait(wait);
            return -1;
        }
        const size_t first = size_t(y) * size_t(width);
        const uint8_t *row = &cells[first];
        uint8_t *out = &moved[first];
        if (diffuse) {
            const uint8_t *rgb = photo ? &photo->rgb[3 * first] : row_rgb.data();
            if (!photo)
                for (int x = 0; x < width; x++)
                    std::memcpy(&row_rgb[size_t(3 * x)], fi.palette + 3 * row[x], 3);
            diffuse_row(d, row, rgb, out, floss_lab, floss_linear, chosen);
        } else if (photo) {
            for (int x = 0; x < width; x++)
                out[x] = row[x] == 0 ? 0
                                     : bin_floss[size_t(bins.slot[size_t(bin_key(
                                           &photo->rgb[3 * (first + size_t(x))], BIN_BITS))])];
        } else {
            for (int x = 0; x < width; x++)
                out[x] = remap[row[x]];
        }
    }
    closeWait(wait);

    for (int y = 0; y < height; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
        std::memcpy(this_row + start_col, &moved[size_t(y) * size_t(width)], size_t(width));
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
    }
    // entry 0 keeps the fabric colour; entries past the flosses are white
    std::memset(fi.palette + 3, 0xFF, 765);
    for (size_t k = 0; k < chosen.size(); k++) {
        const DMC_RECORD &f = flosses[size_t(chosen[k])];
        uint8_t *p = fi.palette + 3 * (k + 1);
        p[0] = f.RED;
        p[1] = f.GREEN;
        p[2] = f.BLUE;
    }
    bits_per_pixel = uint8_t(bits);
    Find_darkest_lightest(0);
    for (size_t k = 0; k < chosen.size(); k++) {
        const DMC_RECORD &f = flosses[size_t(chosen[k])];
        symbol_colors &e = symbol_table[k + 1];
        e.dmc_symbol_color = f.DMC_NUMBER;
        std::memcpy(e.dmc_color_name, f.DMC_NAME, sizeof e.dmc_color_name);
        e.dmc_color_name[sizeof e.dmc_color_name - 1] = 0;
    }
    if (merge_strays)
        Merge_stray_stitches(1, 0);
    // the chart is made anew from the photograph (or from one that was)
    if (photo)
        photograph_follows_chart();
    REDRAW = 1;
    return 0;
}
