/*
 * Copies directory records from the kernel in batches and packs their names into one buffer, with
 * a Name for each that finds its text by offset. Sorting moves only the Names, and the buffer can
 * grow without spoiling them. They stay in the order the kernel gave until a sort is asked for.
 */
#include "framework/files/folder_names.h"

#include "framework/core/names.h"
#include "framework/files/listing_breaks.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace framework {

namespace {

// A buffer of directory records, read straight from the system: a readdir stream would copy them again and
// needs a descriptor of its own.
constexpr size_t kRecordBuffer = 32 * 1024;

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

} // namespace

QString FolderNames::Decoded(const Name& name) const {
    return DecodeName(QByteArray::fromRawData(buffer.data() + name.offset, qsizetype(name.length)));
}

void FolderNames::SortByInode() {
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.inode < b.inode; });
}

void FolderNames::SortByName() {
    std::sort(names.begin(), names.end(), [this](const Name& a, const Name& b) {
        ListingBreaks::Step();
        // Bytes compare as unsigned; the single forward pass of matchAhead needs this order.
        return Text(a) < Text(b);
    });
}

int ReadFolderNames(int folderFd, FolderNames& out, size_t atMost) {
    alignas(LinuxDirent64) char records[kRecordBuffer];
    while (out.names.size() < atMost) {
        const long read = syscall(SYS_getdents64, folderFd, records, sizeof records);
        if (read < 0)
            return errno;
        if (read == 0)
            return 0;
        for (long at = 0; at < read && out.names.size() < atMost;) {
            const auto* record = reinterpret_cast<const LinuxDirent64*>(records + at);
            // Moved on before the skip below, whose continue would otherwise meet the same record
            // for ever.
            at += record->d_reclen;
            const std::string_view name(record->d_name);
            ListingBreaks::Step();
            if (name == "." || name == "..")
                continue;
            // The offset is taken before the append: after "a" and "bc" with their NULs, the next
            // name starts at 5.
            out.names.push_back(
                {record->d_ino, uint32_t(out.buffer.size()), uint32_t(name.size()), record->d_type});
            out.buffer.append(name);
            out.buffer.push_back('\0');
        }
    }
    return 0;
}

} // namespace framework
