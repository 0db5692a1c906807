#pragma once

#include <QString>
#include <QTemporaryDir>

// A size-limited tmpfs mounted on a temporary folder for the length of a test, so that a test can fill the
// disk under the program. Mounting needs root (or the right to mount); Mounted() says whether it worked, and
// a test that needs the disk skips without it.
class SmallDisk {
  public:
    explicit SmallDisk(int kilobytes = 64);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    // The mounted folder, ending with "/".
    QString Folder() const;
    // Fills the disk with a filler file until only freeBytes (whole pages) remain free; false when the disk
    // cannot be brought to exactly that.
    bool FillLeaving(qint64 freeBytes);
    // Removes the filler.
    void Empty();
    qint64 FreeBytes() const;

  private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

// Moves the program's application folder (App.AppPath and the folder of bare file names) to another folder
// for the length of a scope.
class ApplicationFolderMove {
  public:
    explicit ApplicationFolderMove(const QString& folder);
    ~ApplicationFolderMove();
    ApplicationFolderMove(const ApplicationFolderMove&) = delete;
    ApplicationFolderMove& operator=(const ApplicationFolderMove&) = delete;

  private:
    QString previous_;
};
