/*
 * Checks how a path is classed as on a local or network drive, how a drive's kind is named, and
 * how mount table text is parsed and sorted into network, pseudo and block-device file systems.
 * The drive tests go through App, which reaches the volume parameters by way of a replaceable
 * function registered under a name. Some tests keep the real function, others swap in one that
 * returns preset values or take the entry out altogether. The preset values and the registry are
 * shared by the whole program, so a test sets them before it calls App, and the real function is
 * put back around each test. The parsing tests need neither and work on text or hand-built
 * entries.
 */
#include "app/app.h"
#include "app/volume_info.h"
#include "framework/files/folder_item.h"
#include "framework/files/mount_table.h"
#include "framework/files/platform_functions.h"
#include "framework/files/volume_parms.h"
#include "framework/files/volumes.h"
#include "support/app_test_main.h"

#include <sys/sysmacros.h>

using namespace framework;

namespace {

const QString kGetVolParms = "PBHGetVolParmsSync";

TestApplication& application() {
    return TestApplication::Current();
}

// What a platform stand-in answers for every volume.
int16_t answerResult = 0;
// Keeps its value from one test to the next, as answerResult does; restorePlatform() resets
// neither. A test that installs answer() must therefore set whatever it relies on.
VolumeParms answerParms;

// Ignores the volume number, so even "/" can be made to look like a server volume. With a non-zero
// result parms stays as the caller passed it, as a failing call fills in nothing.
int16_t answer(uint64_t, VolumeParms& parms) {
    if (answerResult == 0)
        parms = answerParms;
    return answerResult;
}

// Also brings the entry back after a test has removed it, not just after one has replaced it.
void restorePlatform() {
    PlatformFunctions::Set(kGetVolParms, &GetVolParms);
}

// Works out the expected answer by a second route, from the mount table instead of App: the first
// entry with the volume's device number decides. A volume without an entry counts as local.
bool mountedOverNetwork(const FolderItemPtr& root) {
    for (const MountEntry& mount : ReadMountTable())
        if (mount.device == root->VolumeReference())
            return IsNetworkFileSystem(mount);
    return false;
}

} // namespace

class VolumesTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before each test function and each data row. Emptying the log here is what
    // lets the tests compare exact line counts.
    void init() {
        application().ClearErrorLog();
        restorePlatform();
    }

    // Runs after a failed test too, so a replaced function does not outlive the test that set it.
    void cleanup() { restorePlatform(); }

    void rootFileSystemIsLocal() {
        QVERIFY(App::IsLocalDrive("/"));
        QVERIFY(!App::IsNetworkDrive("/"));
        // A null item is answered with "not network" and, as the next check shows, without a log
        // line.
        QVERIFY(!VolumeInfo::IsNetworkVolume(nullptr));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void everyMountedVolumeIsLocalOrNetwork() {
        QVERIFY(VolumeCount() >= 1);
        for (int i = 0; i < VolumeCount(); ++i) {
            const FolderItemPtr root = Volume(i);
            const QString path = root->AbsolutePath();
            QCOMPARE(App::IsNetworkDrive(path), mountedOverNetwork(root));
            // Local must be the exact opposite of network for a mounted volume. The two are both
            // false only in the error cases tested below.
            QCOMPARE(App::IsLocalDrive(path), !mountedOverNetwork(root));
        }
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    // A function that is there but reports failure still gives an answer: local, kind unknown,
    // nothing logged. A function that is not there at all gives false for both questions and logs
    // each call.
    void unreadableParametersCountAsLocal() {
        answerResult = -1;
        PlatformFunctions::Set(kGetVolParms, &answer);
        QVERIFY(App::IsLocalDrive("/"));
        QVERIFY(!App::IsNetworkDrive("/"));
        QCOMPARE(App::GetDriveTypeMac(GetFolderItem("/")), QString("Unknown Type"));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void missingPlatformFunctionAnswersNeither() {
        PlatformFunctions::Remove(kGetVolParms);
        QVERIFY(!App::IsLocalDrive("/"));
        QVERIFY(!App::IsNetworkDrive("/"));
        // The repeated question must log again, which shows that the failure is reported per call
        // and not just once.
        QVERIFY(!App::IsLocalDrive("/"));
        // Empty here, unlike the "Unknown Type" given when the function exists but fails.
        QCOMPARE(App::GetDriveTypeMac(GetFolderItem("/")), QString());
        const QStringList log = application().ErrorLogTexts();
        // Four calls, four lines, in call order. QCOMPARE leaves the test on a mismatch, so the
        // indexing below cannot run past the end of a shorter list.
        QCOMPARE(log.size(), 4);
        QVERIFY(log[0].endsWith(" in IsLocalDrive()"));
        QVERIFY(log[0].contains(kGetVolParms));
        QVERIFY(log[1].endsWith(" in IsNetworkDrive()"));
        QVERIFY(log[2].endsWith(" in IsLocalDrive()"));
        QVERIFY(log[3].endsWith(" in GetDriveTypeMac()"));
    }

    void pathWithoutItemAnswersNeither() {
        const QString missing = App::AppPath + "no such folder/";
        QVERIFY(!App::IsLocalDrive(missing));
        QVERIFY(!App::IsNetworkDrive(missing));
        const QStringList log = application().ErrorLogTexts();
        QCOMPARE(log.size(), 2);
        QVERIFY(log[0].endsWith(" in IsLocalDrive()"));
        QVERIFY(log[1].endsWith(" in IsNetworkDrive()"));
    }

    void serverAddressMakesANetworkVolume() {
        answerResult = 0;
        // The first value is the server address, the second the attribute bits. A non-zero address
        // with no bits set is enough to make "/" a network volume.
        answerParms = {1, 0};
        PlatformFunctions::Set(kGetVolParms, &answer);
        QVERIFY(App::IsNetworkDrive("/"));
        QVERIFY(!App::IsLocalDrive("/"));
    }

    // Lines of /proc/self/mountinfo as the kernel writes them: blanks, tabs and backslashes in paths as
    // octal escapes, any number of optional fields before the "-".
    void mountTableLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("pseudo");
        QTest::addColumn<bool>("blockDevice");
        const struct {
            const char *name, *line, *root, *mountPoint, *type, *source;
            bool network, pseudo, blockDevice;
        } rows[] = {
            {"ext4 on /dev, the root",
             "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro", "/", "/", "ext4",
             "/dev/sda1", false, false, true},
            {"blank in the mount point, two optional fields",
             "30 22 8:18 / /media/my\\040disk rw,nosuid shared:12 master:3 - ext4 /dev/sdb2 rw", "/",
             "/media/my disk", "ext4", "/dev/sdb2", false, false, true},
            {"tab and backslash, no optional field", "31 22 8:19 / /mnt/a\\011b\\134c rw - vfat /dev/sdb3 rw",
             "/", "/mnt/a\tb\\c", "vfat", "/dev/sdb3", false, false, true},
            {"bind mount of a folder",
             "32 22 8:1 /srv/my\\040data /mnt/data rw,relatime shared:1 - ext4 /dev/sda1 rw", "/srv/my data",
             "/mnt/data", "ext4", "/dev/sda1", false, false, true},
            {"nfs4", "40 22 0:45 / /mnt/nfs rw,relatime shared:30 - nfs4 server:/export rw,vers=4.2", "/",
             "/mnt/nfs", "nfs4", "server:/export", true, false, false},
            {"cifs", "41 22 0:46 / /mnt/share rw - cifs //server/my\\040share rw,vers=3.0", "/", "/mnt/share",
             "cifs", "//server/my share", true, false, false},
            {"fuse.sshfs", "42 22 0:47 / /home/u/remote rw,nosuid,nodev shared:20 - fuse.sshfs u@host:/ rw",
             "/", "/home/u/remote", "fuse.sshfs", "u@host:/", true, false, false},
            {"davfs2, through the FUSE device",
             "43 22 0:48 / /mnt/dav rw,nosuid - fuse https://dav.example/ rw", "/", "/mnt/dav", "fuse",
             "https://dav.example/", true, false, false},
            {"ntfs-3g on a disk", "44 22 8:33 / /mnt/windows rw - fuseblk /dev/sdc1 rw,user_id=0", "/",
             "/mnt/windows", "fuseblk", "/dev/sdc1", false, false, true},
            {"proc", "23 22 0:21 / /proc rw,nosuid,nodev,noexec shared:5 - proc proc rw", "/", "/proc",
             "proc", "proc", false, true, false},
            {"tmpfs", "24 22 0:22 / /run rw,nosuid shared:6 - tmpfs tmpfs rw,mode=755", "/", "/run", "tmpfs",
             "tmpfs", false, true, false},
        };
        // Values must be streamed in column order and with the column's type. A bare const char*
        // would be streamed as QString, which does not match the QByteArray column.
        for (const auto& row : rows)
            QTest::newRow(row.name) << QByteArray(row.line) << QString(row.root) << QString(row.mountPoint)
                                    << QString(row.type) << QString(row.source) << row.network << row.pseudo
                                    << row.blockDevice;
    }

    void mountTableLines() {
        QFETCH(QByteArray, line);
        QFETCH(QString, root);
        QFETCH(QString, mountPoint);
        QFETCH(QString, type);
        QFETCH(QString, source);
        QFETCH(bool, network);
        QFETCH(bool, pseudo);
        QFETCH(bool, blockDevice);
        // Lines of another form around it are left out.
        const std::vector<MountEntry> mounts =
            ParseMountTable("\n" + line + "\n36 35 98:0 /mnt1 /mnt2 rw - ext3\nno table line\n");
        // The blank line, the ext3 line that stops before its source, and the line of plain words
        // must all be dropped, leaving just the row's own. This check also guards front().
        QCOMPARE(mounts.size(), size_t(1));
        const MountEntry& mount = mounts.front();
        // The third field is major:minor, so "8:18" becomes makedev(8, 18). Splitting at single
        // blanks is enough because blanks inside paths are escaped.
        const QList<QByteArray> numbers = line.split(' ')[2].split(':');
        QCOMPARE(mount.device, makedev(numbers[0].toUInt(), numbers[1].toUInt()));
        QCOMPARE(mount.root, root);
        QCOMPARE(mount.mountPoint, mountPoint);
        QCOMPARE(mount.type, type);
        QCOMPARE(mount.source, source);
        QCOMPARE(IsNetworkFileSystem(mount), network);
        QCOMPARE(IsPseudoFileSystem(mount.type), pseudo);
        QCOMPARE(IsOnBlockDevice(mount), blockDevice);
    }

    // The kernel's network clients and the FUSE clients for remote storage that Debian ships are network
    // file systems; local file systems, FUSE or not, are not.
    void networkFileSystemTypes() {
        const struct {
            const char* type;
            const char* source;
            bool network;
        } rows[] = {
            {"nfs", "server:/export", true},
            {"nfs4", "server:/export", true},
            {"cifs", "//server/share", true},
            {"smb3", "//server/share", true},
            {"9p", "share", true},
            {"ceph", "192.0.2.1:/", true},
            {"glusterfs", "server:/volume", true},
            {"davfs", "https://dav.example/", true},
            {"fuse.sshfs", "u@host:/", true},
            {"fuse.rclone", "remote:", true},
            {"fuse.curlftpfs", "curlftpfs#ftp://host/", true},
            {"fuse.gvfsd-fuse", "gvfsd-fuse", true},
            {"fuse.kio-fuse", "kio-fuse", true},
            {"fuse.s3fs", "s3fs", true},
            {"fuse.httpdirfs", "httpdirfs", true},
            {"fuse.httpfs2", "httpfs2", true},
            {"fuse.smbnetfs", "smbnetfs", true},
            {"fuse.ceph-fuse", "ceph-fuse", true},
            {"fuse.glusterfs", "server:/volume", true},
            {"fuse.mfs", "mfsmaster:9421", true},
            {"fuse", "http://dav.example/", true},
            {"fuse", "portal", false},
            {"fuse.gocryptfs", "/home/u/.cipher", false},
            {"fuse.bindfs", "/srv/data", false},
            {"fuseblk", "/dev/sdc1", false},
            {"ext4", "/dev/sda1", false},
            {"tmpfs", "tmpfs", false},
        };
        for (const auto& row : rows) {
            MountEntry mount;
            mount.type = row.type;
            mount.source = row.source;
            QVERIFY2(IsNetworkFileSystem(mount) == row.network, row.type);
        }
    }

    void driveTypeNamesTheKind_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<uint>("server");
        QTest::addColumn<uint>("attributes");
        QTest::addColumn<QString>("type");
        // Held as uint so that the single bits and their combinations match the type of the
        // attributes column.
        const uint internal = kVolumeIsInternal;
        const uint external = kVolumeIsExternal;
        const uint image = kVolumeIsDiskImage;
        // Exactly one of the internal and external bits settles the kind, whatever else is set:
        // internal with image is still "Internal Drive", external with server 1 still "External
        // Drive". With both or neither, the server address or the image bit decides: both bits
        // with server 7 give "Network Device", both with image and server 0 give "DiskImage".
        QTest::newRow("internal") << 0 << 0u << internal << "Internal Drive";
        QTest::newRow("internal image") << 0 << 0u << (internal | image) << "Internal Drive";
        QTest::newRow("external") << 0 << 1u << external << "External Drive";
        QTest::newRow("both bits, server") << 0 << 7u << (internal | external) << "Network Device";
        QTest::newRow("no bits, server") << 0 << 1u << 0u << "Network Device";
        QTest::newRow("both bits") << 0 << 0u << (internal | external) << "Unknown Type";
        QTest::newRow("nothing") << 0 << 0u << 0u << "Unknown Type";
        QTest::newRow("disk image") << 0 << 0u << image << "DiskImage";
        QTest::newRow("both bits, image") << 0 << 0u << (internal | external | image) << "DiskImage";
        // The image bit is preset but never reaches the caller, since answer() does not copy the
        // parameters when the result is non-zero.
        QTest::newRow("failed call") << -35 << 0u << image << "Unknown Type";
    }

    void driveTypeNamesTheKind() {
        QFETCH(int, result);
        QFETCH(uint, server);
        QFETCH(uint, attributes);
        QFETCH(QString, type);
        answerResult = int16_t(result);
        answerParms = {server, attributes};
        PlatformFunctions::Set(kGetVolParms, &answer);
        QCOMPARE(App::GetDriveTypeMac(GetFolderItem("/")), type);
        // A null item has no volume to ask about, so the name must not depend on the row's preset
        // values.
        QCOMPARE(App::GetDriveTypeMac(nullptr), QString("Unknown Type"));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }
};

QUORVANE_TEST_MAIN(VolumesTest)
#include "test_volumes.moc"
