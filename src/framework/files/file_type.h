#pragma once

#include <QString>

namespace framework {

// A kind of document file, as the save-file dialog offers it.
struct FileType {
    QString Name;       // e.g. "text/plain"
    QString Extensions; // e.g. ".txt"; several are separated by ";"
    QString MacType;    // kept for the program's own records; no meaning on Linux
    QString MacCreator;
};

} // namespace framework
