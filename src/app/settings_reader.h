#pragma once

#include "framework/files/file_watch.h"
#include "framework/files/folder_item.h"

#include <cstdint>
#include <memory>
#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>

// Reads one value at a time from the scan settings file.
//
// The scan asks for a value once or twice per selected file, so the reader keeps the lines of the file it
// read last and reuses them while the file's identity (device and inode), size and modification time are
// unchanged. A file modified shortly before it was read could change again within the same time stamp,
// so such a file is read anew until its time stamp is older than the file system's granularity (a couple
// of clock ticks on local Linux file systems that keep fractions of a second, two seconds on those that
// keep whole seconds, on FAT and on network file systems).
//
// A caller that reads the same value for every file of a scan may instead take the lines kept while the
// system reports no change of the file and the file's status, read at each tick of the coarse clock (a
// millisecond or a few), is unchanged: it sees a change within that tick, or at the next hand-over of events
// where the system told of it.
class SettingsReader {
  public:
    enum class Freshness {
        // The file's status is read at every call, so a change made just before is seen at once.
        StatusRead,
        // Where the system tells of the file's changes, the kept lines serve until it does, or until the
        // status read at each tick of the coarse clock shows a change. Elsewhere as StatusRead.
        ChangeNotification,
    };

    // The program's one reader; used from the user-interface thread only.
    static SettingsReader& Shared();

    // The value of key in section, untrimmed and in its stored letter case; the default when the file does
    // not exist, the section or the key is not found, the key's line has no " = " or the value is empty.
    // Run-time errors (no file item, a file that cannot be read) pass on to the caller.
    QString Read(const framework::FolderItemPtr& file, const QString& section, const QString& key,
                 const QString& defaultValue, Freshness freshness = Freshness::StatusRead);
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

    // The file's lines as it is now, or none when it does not exist.
    const QStringList* currentLines(const framework::FolderItemPtr& file);
    const QStringList* notifiedLines(const framework::FolderItemPtr& file);
    const QStringList& linesOf(const framework::FolderItemPtr& file, const Stamp& stamp);
    static QString valueIn(const QStringList& lines, const QString& header, const QString& key,
                           const QString& defaultValue);

    QByteArray path_;
    Stamp stamp_;
    int64_t readAtNanoseconds_ = 0;
    int64_t granularity_ = 0;
    QStringList lines_;
    QHash<std::pair<QString, QString>, QString> values_; // by section and key; a null text for none
    struct LastValue {
        QString section;
        QString key;
        QString value;
        bool isSameAsk(const QString& s, const QString& k) const {
            return !section.isNull() && k == key && s == section;
        }
    };
    LastValue last_; // the value asked for last, from values_
    // The watch of the file that the notified reads read, and what the last of them found since it began.
    std::unique_ptr<framework::FileWatch> watch_;
    bool watchedRead_ = false;
    const framework::FolderItem* lastItem_ = nullptr; // the item of the last notified read, and its path
    QString lastPath_;
    bool watchedExists_ = false;
    int64_t statusReadAt_ = 0; // CoarseNanoseconds() of the last status read of a notified read
};
