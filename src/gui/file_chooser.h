// gui/file_chooser.h — the file chooser: one window with the file pattern (folder and
// wildcard), a list of the matching files, the subdirectories and the drives, and an
// edit field holding the chosen name. chooseFile changes spec's drive and directory in place as
// the user moves around, so the caller can remember where the user was.
//
// The list's entries are 15-byte records: a file "NAME.EXT", a directory "\NAME"
// (the parent "\.."), a drive "[ C ]"; sorted byte-wise, so files come first, then
// drives, then directories.
#pragma once

enum { CHOOSER_SPEC_CHARS = 129, CHOOSER_NAME_CHARS = 13, CHOOSER_ENTRY_BYTES = 15 };

// spec: a DOS path with a pattern ("C:\WORK\*.GIF"), CHOOSER_SPEC_CHARS bytes; name:
// CHOOSER_NAME_CHARS bytes, the proposed name on entry, the chosen one on return.
// Returns name[0]: 0 when the user cancelled.
int chooseFile(char *spec, char *name, int x, int y, const char *drivemap);
// chooseFile for a picture to open: besides spec's own pattern, the list holds every
// file whose extension names a picture the program opens (GIF, JPEG, PNG, WebP, TIFF,
// BMP); the content still decides how it is read.
int choosePicture(char *spec, char *name, int x, int y, const char *drivemap);
// The entry table of spec's folder (the caller frees it with free()), count set;
// null when there is nothing to list or no memory.
char *getfiles(const char *spec, int *count, const char *drivemap);
int testdisk(int n);             // diskErr: 0 when drive n (0 = A) can be read
void restoreDir(const char *s);  // makes s's drive and then s itself current
int isname(int k);               // the file-name character for key k, or 0
