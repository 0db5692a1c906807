/*
 * Puts text on standard output as UTF-8, cut at any NUL.
 */
#include "output_line.h"

#include <cstdio>

void PrintLine(const QString& line) {
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}
