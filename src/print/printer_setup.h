// print/printer_setup.h — the printer description, the resolution dialog and the bytes
// that reach the printer port; the page-header filter that text fields share.
#pragma once

// 0 for codes below 32 or above 126, otherwise the character in upper case.
int istext(int c);
