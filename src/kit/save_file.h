// kit/save_file.h — the one way files are written. save_open makes a temporary file in
// the target's folder; the caller writes through the returned stream; save_commit
// flushes, fsyncs, closes, renames over the target and fsyncs the folder. Any failed
// write, a failed commit, or save_abort removes the temporary file and leaves the old
// target exactly as it was.
#pragma once
#include <cstdio>

struct SAVEFILE {
    FILE *fp;             // the temporary file; null when not open
    char host_tmp[4096];  // its Linux path
    char host_target[4096];
};

FILE *save_open(SAVEFILE *s, const char *dos_path);  // null when it cannot be created
int save_commit(SAVEFILE *s);                        // 0, or -1 with the old file untouched
void save_abort(SAVEFILE *s);                        // harmless when nothing is open
