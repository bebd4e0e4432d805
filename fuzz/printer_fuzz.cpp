// Fuzz target: the printer-description reader over arbitrary bytes.
#include <cstdint>
#include <cstdio>

#include "features/print/printer_setup.h"

static PRINTER_DESCRIPTION description;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input is read from /dev/null, since some C libraries refuse a zero-length fmemopen.
    FILE *f =
        size ? fmemopen(const_cast<uint8_t *>(data), size, "rb") : std::fopen("/dev/null", "rb");
    if (!f)
        return 0;
    volatile int rc = read_printer_description(f, &description);
    volatile int sum = description.count + description.Bits_per_dot;
    // Runs whatever rc says, touching each counted record; the volatile sum keeps the compiler
    // from dropping these reads.
    for (int k = 0; k < description.count; k++)
        sum = sum + description.records[k].codes_length + description.records[k].size;
    (void)rc;
    (void)sum;
    std::fclose(f);
    return 0;
}
