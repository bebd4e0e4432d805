// features/print/census.cpp — the symbol census. Invariant: these_symbols holds the present
// palette indices in ascending order, total_num_symbols of them, and num_skeins[k] is
// the skeins for these_symbols[k]; symbol 0 is present only as a background stitch.
#include "features/print/census.h"

#include <cstdint>
#include <memory>
#include <new>

#include "core/messages.h"
#include "core/shared_state.h"
#include "gui/dialogs.h"

// Stitches one skein gives: six strands per skein split into `strands`, and about 15
// inches of floss per 6/count inches of stitch, 17 lengths per skein.
static int stitches_per_skein(int strands, int count)
{
    const int lengths = strands > 0 ? 6 / strands : 0;
    if (lengths <= 0 || count <= 0)
        return 0;
    return int(double(lengths) * (15.0 / (6.0 / double(count))) * 17.0);
}

int skeins_for(uint32_t stitches, int strands, int count)
{
    // Without a usable figure (more strands than a skein has, or no fabric count) every
    // stitch is its own skein.
    const int per_skein = stitches_per_skein(strands, count);
    const uint32_t skeins = (per_skein > 0 ? stitches / uint32_t(per_skein) : stitches) + 1;
    return int(skeins > 32767 ? 32767 : skeins);
}

void Find_all_symbols(int start_here_i, int end_here_i, int start_here_j, int end_here_j)
{
    WINDOW *wait = openWait("CREATING SYMBOL TABLE", 0);
    std::unique_ptr<uint8_t[]> present(new (std::nothrow) uint8_t[256]());
    std::unique_ptr<uint32_t[]> count(new (std::nothrow) uint32_t[256]());
    if (!present || !count) {
        closeWait(wait);
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
        return;
    }
    for (int k = 0; k < 256; k++)
        these_symbols[k] = 0;

    // Only cells inside the chart picture are read, whatever the caller asks for.
    const int first_i = start_here_i < 0 ? 0 : start_here_i;
    const int last_i = end_here_i >= max_width ? max_width - 1 : end_here_i;
    const int first_j = start_here_j < 0 ? 0 : start_here_j;
    const int last_j = end_here_j >= max_height ? max_height - 1 : end_here_j;
    const int rows = last_j - first_j + 1;
    for (int j = first_j; j <= last_j && this_row; j++) {
        updateWait(wait, j - first_j, rows - 1);
        GXGETVIRTUALSCANLINE(&all_symbols, j, this_row);
        for (int i = first_i; i <= last_i; i++) {
            const uint8_t v = this_row[i];
            if (v != 0 || BACKGROUND_STITCH)
                present[v] = 1;
            count[v]++;
        }
    }
    closeWait(wait);

    int n = 0;
    for (int v = 0; v < 256; v++) {
        if (!present[v])
            continue;
        these_symbols[n] = uint8_t(v);
        num_skeins[n] = int16_t(skeins_for(count[v], Strands, Evenweave));
        n++;
    }
    total_num_symbols = int16_t(n);
}
