// print/printer_setup.cpp — printer descriptions and set-up.
#include "print/printer_setup.h"

#include <cctype>

int istext(int c)
{
    if (c < 32 || c > 126)
        return 0;
    return std::toupper(c);
}
