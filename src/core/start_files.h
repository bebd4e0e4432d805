// core/start_files.h — the files that the program opens by a fixed name. The shipped
// ones (pavlom.gxl, prtgif.dta) are read from data_files_here; a printer description
// pavlompt.cfg or a floss table MASTER.DMC of the user's own in files_here is taken
// before the shipped one. Both folders are the start directory unless the program is
// installed (see shell/install_places.h).
#pragma once

// out (PATH_CHARS): data_files_here + name (files_here when no data folder is set).
void data_file_path(const char *name, char *out);
// out (PATH_CHARS): files_here + name when that file exists, else data_file_path(name).
void user_or_data_file_path(const char *name, char *out);
