// shell/install_places.h — where the program keeps its files, decided by where the
// program itself sits. PREFIX/bin/pavlom beside PREFIX/share/pavlom/pavlom.gxl is an
// installed program: it reads its shipped data from PREFIX/share/pavlom/, keeps the
// user's own files (pavlom2.cfg, a pavlompt.cfg or MASTER.DMC of the user's, the motif
// library LIB and the print pictures PAVPRT) in $XDG_CONFIG_HOME/pavlom/
// (~/.config/pavlom/ when that is not set), and opens and saves charts in the current
// folder, or in the home folder when the current one cannot be written. A program
// anywhere else (build/run/, or a copy of that folder) keeps every file in the current
// folder, the start directory.
#pragma once

// 1 with data_dir (size bytes) the host folder PREFIX/share/pavlom when exe, a host
// path of the program, is installed; 0 otherwise.
int installed_data_dir(const char *exe, char *data_dir, int size);
// The host folder of the user's own files, made with its parents when missing; when
// its LIB is missing, it is made as a copy of the shipped data_dir/LIB. 0 or -1.
int user_files_dir(const char *data_dir, char *dir, int size);
// The host working folder: the current folder when it can be written, else home. 0 or -1.
int working_dir(char *dir, int size);
// The host path of the running program into exe (size bytes): 0 or -1.
int program_path(char *exe, int size);
// The path variables of this run for the program at exe: the installed folders, or the
// start directory (also when an installed folder has no DOS path that fits).
void choose_directories(const char *exe);
