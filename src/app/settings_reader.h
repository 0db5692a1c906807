#pragma once

#include "framework/folder_item.h"

#include <cstdint>
#include <QString>
#include <QStringList>

// Reads one value at a time from the scan settings file.
//
// The scan asks for a value once or twice per selected file, so the reader keeps the lines of the file it
// read last and reuses them while the file's identity (device and inode), size and modification time are
// unchanged. A file modified shortly before it was read could change again within the same time stamp,
// so such a file is read anew until its time stamp is older than the file system's granularity (a couple
// of clock ticks on local Linux file systems that keep fractions of a second, two seconds on those that
// keep whole seconds, on FAT and on network file systems).
class SettingsReader {
  public:
    // The program's one reader; used from the user-interface thread only.
    static SettingsReader& Shared();

    // The value of key in section, untrimmed and in its stored letter case; the default when the file does
    // not exist, the section or the key is not found, the key's line has no " = " or the value is empty.
    // Run-time errors (no file item, a file that cannot be read) pass on to the caller.
    QString Read(const framework::FolderItemPtr& file, const QString& section, const QString& key,
                 const QString& defaultValue);
    // Drops the kept lines; the settings writer calls it when it has replaced the file.
    void Forget();

  private:
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modifiedNanoseconds = 0;

        bool operator==(const Stamp&) const = default;
    };

    const QStringList& linesOf(const framework::FolderItemPtr& file, const Stamp& stamp);
    static QString valueIn(const QStringList& lines, const QString& header, const QString& key,
                           const QString& defaultValue);

    QByteArray path_;
    Stamp stamp_;
    int64_t readAtNanoseconds_ = 0;
    int64_t granularity_ = 0;
    QStringList lines_;
};
