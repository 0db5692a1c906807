#include "app/app.h"
#include "app/volume_info.h"
#include "framework/folder_item.h"
#include "framework/mount_table.h"
#include "framework/platform_functions.h"
#include "framework/volume_parms.h"
#include "framework/volumes.h"
#include "support/app_test_main.h"

using namespace framework;

namespace {

const QString kGetVolParms = "PBHGetVolParmsSync";

TestApplication& application() {
    return TestApplication::Current();
}

// What a platform stand-in answers for every volume.
int16_t answerResult = 0;
VolumeParms answerParms;

int16_t answer(uint64_t, VolumeParms& parms) {
    if (answerResult == 0)
        parms = answerParms;
    return answerResult;
}

void restorePlatform() {
    PlatformFunctions::Set(kGetVolParms, &GetVolParms);
}

bool mountedOverNetwork(const FolderItemPtr& root) {
    for (const MountEntry& mount : ReadMountTable())
        if (mount.device == root->VolumeReference())
            return IsNetworkFileSystem(mount.type);
    return false;
}

} // namespace

class VolumesTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        application().ClearErrorLog();
        restorePlatform();
    }

    void cleanup() { restorePlatform(); }

    void rootFileSystemIsLocal() {
        QVERIFY(App::IsLocalDrive("/"));
        QVERIFY(!App::IsNetworkDrive("/"));
        QVERIFY(!VolumeInfo::IsNetworkVolume(nullptr));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

    void everyMountedVolumeIsLocalOrNetwork() {
        QVERIFY(VolumeCount() >= 1);
        for (int i = 0; i < VolumeCount(); ++i) {
            const FolderItemPtr root = Volume(i);
            const QString path = root->AbsolutePath();
            QCOMPARE(App::IsNetworkDrive(path), mountedOverNetwork(root));
            QCOMPARE(App::IsLocalDrive(path), !mountedOverNetwork(root));
        }
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }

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
        QVERIFY(!App::IsLocalDrive("/"));
        QCOMPARE(App::GetDriveTypeMac(GetFolderItem("/")), QString());
        const QStringList log = application().ErrorLogTexts();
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
        answerParms = {1, 0};
        PlatformFunctions::Set(kGetVolParms, &answer);
        QVERIFY(App::IsNetworkDrive("/"));
        QVERIFY(!App::IsLocalDrive("/"));
    }

    void driveTypeNamesTheKind_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<uint>("server");
        QTest::addColumn<uint>("attributes");
        QTest::addColumn<QString>("type");
        const uint internal = kVolumeIsInternal;
        const uint external = kVolumeIsExternal;
        const uint image = kVolumeIsDiskImage;
        QTest::newRow("internal") << 0 << 0u << internal << "Internal Drive";
        QTest::newRow("internal image") << 0 << 0u << (internal | image) << "Internal Drive";
        QTest::newRow("external") << 0 << 1u << external << "External Drive";
        QTest::newRow("both bits, server") << 0 << 7u << (internal | external) << "Network Device";
        QTest::newRow("no bits, server") << 0 << 1u << 0u << "Network Device";
        QTest::newRow("both bits") << 0 << 0u << (internal | external) << "Unknown Type";
        QTest::newRow("nothing") << 0 << 0u << 0u << "Unknown Type";
        QTest::newRow("disk image") << 0 << 0u << image << "DiskImage";
        QTest::newRow("both bits, image") << 0 << 0u << (internal | external | image) << "DiskImage";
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
        QCOMPARE(App::GetDriveTypeMac(nullptr), QString("Unknown Type"));
        QCOMPARE(application().ErrorLogTexts(), QStringList());
    }
};

QUORVANE_TEST_MAIN(VolumesTest)
#include "test_volumes.moc"
