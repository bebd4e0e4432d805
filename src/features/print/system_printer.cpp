// features/print/system_printer.cpp — CUPS through libcups. Every call opens its own connection
// to the scheduler named by the CUPS configuration (a local socket or a server) with a
// short time-out, so a missing scheduler costs the dialog no wait.
#include "features/print/system_printer.h"

#include <cstdio>
#include <cstring>
#include <cups/cups.h>

namespace {

enum { CONNECT_MS = 3000 };

http_t *connect_scheduler()
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        CONNECT_MS, nullptr);
}

}  // namespace

int list_print_queues(PRINT_QUEUES *q)
{
    *q = {};
    http_t *http = connect_scheduler();
    if (!http)
        return 0;
    cups_dest_t *dests = nullptr;
    const int n = cupsGetDests2(http, &dests);
    for (int k = 0; k < n && q->count < MAX_PRINT_QUEUES; k++) {
        if (dests[k].instance)
            continue;
        if (dests[k].is_default)
            q->default_index = q->count;
        std::snprintf(q->name[q->count], QUEUE_NAME_CHARS, "%s", dests[k].name);
        q->count++;
    }
    cupsFreeDests(n, dests);
    httpClose(http);
    return q->count;
}

int print_on_queue(const char *queue, const char *host_path, const char *title, int *job,
                   char *reason, int reason_chars)
{
    *job = 0;
    if (reason_chars > 0)
        reason[0] = 0;
    http_t *http = connect_scheduler();
    if (!http) {
        std::snprintf(reason, size_t(reason_chars), "%s", cupsLastErrorString());
        return -1;
    }
    cups_option_t *options = nullptr;
    int n = cupsAddOption("document-format", "application/pdf", 0, &options);
    *job = cupsPrintFile2(http, queue, host_path, title, n, options);
    cupsFreeOptions(n, options);
    if (*job <= 0)
        std::snprintf(reason, size_t(reason_chars), "%s", cupsLastErrorString());
    httpClose(http);
    return *job > 0 ? 0 : -1;
}
