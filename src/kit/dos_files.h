// kit/dos_files.h — DOS file services on Linux. The program keeps DOS paths
// ("C:\HOME\ANNA\PIC.GIF"); drive C: is the Linux root and the only drive. Existing
// files and directories are found ignoring case, component by component; a new file is
// created with the name as typed. Names are listed upper-cased; names that do not fit
// 8.3 (long, spaces, several dots), and a name that differs only in case from one
// listed before it, are listed under an alias: the first six characters, "~N" and the
// extension (upper case), which every call here maps back to the real file.
#pragma once
#include <cstdint>
#include <cstdio>

enum { FA_RDONLY = 1, FA_HIDDEN = 2, FA_SYSTEM = 4, FA_LABEL = 8, FA_DIREC = 0x10, FA_ARCH = 0x20 };
enum { DOS_MAXPATH = 129, DOS_MAXDRIVE = 3, DOS_MAXDIR = 129, DOS_MAXFILE = 9, DOS_MAXEXT = 5 };
// dos_fnsplit result bits
enum { DOS_WILDCARDS = 1, DOS_EXTENSION = 2, DOS_FILENAME = 4, DOS_DIRECTORY = 8, DOS_DRIVE = 16 };

struct ffblk {
    uint8_t ff_attrib;  // FA_* bits of the found entry
    uint16_t ff_ftime;  // DOS time and date
    uint16_t ff_fdate;
    int32_t ff_fsize;  // bytes, capped
    char ff_name[13];  // 8.3 name or alias, upper case
    void *ff_search;   // the kit's search state; released when the search ends
};

// pattern like "C:\HOME\*.GIF", matched as DOS does, ignoring case ("*." and "*" find
// names without an extension). attrib FA_DIREC adds directories to plain files,
// FA_HIDDEN the names that begin with a dot. Entries come sorted by name, ".." first
// outside the root; "." never. Up to 16 searches run at once; a 17th gives up the oldest.
int dos_findfirst(const char *pattern, ffblk *f, int attrib);  // 0 found, -1 none
int dos_findnext(ffblk *f);                                    // 0 found, -1 no more
void dos_findclose(ffblk *f);  // ends a search early; harmless after the end

int dos_getdisk();                    // current drive, 0 = A:; always 2 (C:)
int dos_setdisk(int drive);           // returns the number of logical drives (3)
int dos_getcwd(char *buf, int size);  // "C:\HOME\ANNA"; 0 or -1
int dos_chdir(const char *path);      // 0 or -1
int dos_mkdir(const char *path);      // 0 or -1
int dos_probe_drive(int drive);       // 0 when the drive's root can be read; never asks
int dos_fnsplit(const char *path, char *drive, char *dir, char *name, char *ext);
void dos_fnmerge(char *path, const char *drive, const char *dir, const char *name, const char *ext);

// Linux path of a DOS path: existing components resolved ignoring case and through
// aliases, the rest kept as typed. 0, or -1 when it does not fit.
int dos_host_path(const char *dos_path, char *host, int size);
// DOS path of a Linux path (for the start directory); 0 or -1.
int dos_from_host_path(const char *host, char *dos_path, int size);
FILE *dos_fopen(const char *dos_path, const char *mode);
int dos_remove(const char *dos_path);
int dos_exists(const char *dos_path, int want_directory);  // 1 or 0
void dos_files_reset();  // forgets every search in progress (start, tests)
