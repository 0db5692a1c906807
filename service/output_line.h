#pragma once

#include <QString>

// Writes one line on standard output and flushes it at once, so that a test reading the pipe sees it.
void PrintLine(const QString& line);
