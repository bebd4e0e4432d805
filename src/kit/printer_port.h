// kit/printer_port.h — the BIOS printer service on Linux. Port n goes to the first of
// /dev/usb/lp<n> and /dev/lp<n> that can be written, else it is appended to the file
// LPT<n+1>.PRN in the print directory, so no job is lost. The headless backend writes
// DIR/printer-N.prn instead (started empty by each run). Status bits as the BIOS gives
// them. Bytes are buffered: printer_close_all at the end of a job sends the rest (it
// also runs at exit). A write the printer does not take for 30 s gives up with
// PRN_TIMEOUT; after that, or PRN_IO_ERROR, the port reports the failure without
// PRN_NOT_BUSY until it is initialised again (cmd 1), so a job can end at once.
#pragma once

enum {
    PRN_TIMEOUT = 0x01,
    PRN_IO_ERROR = 0x08,
    PRN_SELECTED = 0x10,
    PRN_OUT_OF_PAPER = 0x20,
    PRN_ACK = 0x40,
    PRN_NOT_BUSY = 0x80
};

// cmd 0: print byte, 1: initialise the port, 2: status. Returns the status byte.
int bios_printer(int cmd, int byte, int port);
void printer_set_directory(const char *dos_dir);  // where LPTn.PRN files go
void printer_close_all();                         // flushes and closes every open destination
// Where the bytes of port went last: a device, a DOS path of LPTn.PRN, or the headless
// file; "" before the port was first used.
const char *printer_destination(int port);
