// features/print/pdf_dialog.h — the print dialog's two destinations of today: a PDF file and a
// system printer (a CUPS queue). Both ask for the paper, the overlap, black symbols or
// symbols on colour and the PNG pictures; the PDF file is then named in the file
// chooser, the queue chosen among those CUPS lists. The caller has set the print area
// (start_printing_*, end_printing_*) and its size (Square_width, Square_height).
#pragma once

enum { PDF_TO_FILE = 0, PDF_TO_QUEUE = 1 };

// Runs the whole job; every outcome is told in a message box.
void Print_pdf(int destination);
// Back to the start state (no choices made in this run); for start-up and tests.
void pdf_dialog_reset();
