// features/print/system_printer.h — the printer queues of the system's CUPS scheduler. The print
// dialog lists them (list_print_queues) and sends a finished PDF to the chosen one
// (print_on_queue). Without a running scheduler there are no queues.
#pragma once

enum { MAX_PRINT_QUEUES = 8, QUEUE_NAME_CHARS = 48 };

struct PRINT_QUEUES {
    int count;          // 0 when CUPS is not running or has no queue
    int default_index;  // the scheduler's default queue, 0 when it names none
    char name[MAX_PRINT_QUEUES][QUEUE_NAME_CHARS];
};

// Asks the scheduler for its queues; the number found.
int list_print_queues(PRINT_QUEUES *q);
// Prints the PDF file host_path on queue under title; 0 with the job number in *job,
// or -1 (the scheduler's reason in reason, reason_chars bytes).
int print_on_queue(const char *queue, const char *host_path, const char *title, int *job,
                   char *reason, int reason_chars);
