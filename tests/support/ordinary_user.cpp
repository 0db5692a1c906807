#include "support/ordinary_user.h"

#include <cstdlib>
#include <grp.h>
#include <QCoreApplication>
#include <QProcess>
#include <QtTest>
#include <unistd.h>

namespace {

constexpr const char* kAskedVariable = "QUORVANE_TEST_AS_ORDINARY_USER";
constexpr uid_t kNobody = 65534;

} // namespace

bool RanAsOrdinaryUser() {
    if (geteuid() != 0)
        return false;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kAskedVariable, "1");
    environment.insert("HOME", QDir::tempPath());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction())});
    const bool finished = child.waitForFinished(-1);
    [&] {
        QVERIFY(finished);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }();
    return true;
}

void BecomeOrdinaryUserWhenAsked() {
    if (!qEnvironmentVariableIsSet(kAskedVariable) || geteuid() != 0)
        return;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        std::abort();
}
