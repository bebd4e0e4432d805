// fuzz/floss_fuzz.cpp — the floss-table reader on arbitrary bytes: any count, short
// files, names without their zero. Every record read takes part in a search.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/floss_match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *fp = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!fp)
        return 0;
    std::vector<DMC_RECORD> records;
    const int n = dmc_read_table(fp, &records, nullptr);
    fclose(fp);
    volatile int sink = n;
    if (n > 0) {
        const int k = Find_nearest_dmc(data[0], size > 1 ? data[1] : 0, size > 2 ? data[2] : 0,
                                       records.data(), n);
        int name_chars = 0;
        while (records[size_t(k)].DMC_NAME[name_chars])
            ++name_chars;
        sink = k + name_chars + records[size_t(k)].DMC_NUMBER;
    }
    (void)sink;
    return 0;
}
