#pragma once

#include <cstdint>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// The names of a folder in one buffer, read before any entry is looked at, with the inode number and the
// kind of item (DT_DIR, DT_REG, ...; DT_UNKNOWN where the file system does not say) that the folder gives
// each ("." and ".." left out).
struct FolderNames {
    struct Name {
        uint64_t inode;
        uint32_t offset;
        uint32_t length;
        unsigned char type;
    };
    std::string buffer; // each name followed by a NUL, so that it is a C string for the calls that take one
    std::vector<Name> names;

    std::string_view Text(const Name& name) const { return {buffer.data() + name.offset, name.length}; }
    const char* CString(const Name& name) const { return buffer.data() + name.offset; }
    // The name as the program shows it (see DecodeName).
    QString Decoded(const Name& name) const;

    void SortByInode();
    void SortByName();
};

// Reads the names of the folder open as folderFd (a descriptor opened for reading, which the call keeps
// open) from its start; at most atMost of them when that is given. Returns 0, or the error that ended the
// read.
int ReadFolderNames(int folderFd, FolderNames& out, size_t atMost = SIZE_MAX);

} // namespace framework
