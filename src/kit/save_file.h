// kit/save_file.h — the one way files are written. save_open makes a temporary file in
// the target's folder; the caller writes through the returned stream; save_commit
// flushes, fsyncs, closes, renames over the target and fsyncs the folder. Any failed
// write, a failed commit, or save_abort removes the temporary file and leaves the old
// target exactly as it was. A failure leaves its reason in error (an errno value) and
// read_only, for the caller's message. Before a save, the temporary files that saves of
// processes no longer running left in the folder are removed.
#pragma once
#include <cstdio>

struct SAVEFILE {
    FILE *fp;             // the temporary file; null when not open
    int fd;               // its descriptor under fp
    int error;            // errno of the first failure; 0 when none
    int read_only;        // 1 when the target exists and may not be replaced
    char host_tmp[4096];  // its Linux path
    char host_target[4096];
    char dos_target[260];  // the target as the caller named it, for messages
};

FILE *save_open(SAVEFILE *s, const char *dos_path);  // null when it cannot be created
int save_commit(SAVEFILE *s);                        // 0, or -1 with the old file untouched
void save_abort(SAVEFILE *s);                        // harmless when nothing is open

// Removes the temporary files ".NAME.PID.N.tmp" in host_dir whose process PID no longer
// runs and that belong to this user; the number removed.
int save_remove_stale(const char *host_dir);
