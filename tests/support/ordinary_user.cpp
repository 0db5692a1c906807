/*
 * Reruns the current test function in a child copy of the test program that gives up root. The two
 * halves meet through one environment variable, which the parent sets and the child looks for as
 * it starts. The child then no longer has user id 0, so the same test's call returns false there
 * instead of spawning again.
 */
#include "support/ordinary_user.h"

#include <cstdlib>
#include <grp.h>
#include <QCoreApplication>
#include <QtTest>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kAskedVariable = "QUORVANE_TEST_AS_ORDINARY_USER";
constexpr uid_t kNobody = 65534;

} // namespace

// Spawned rather than forked: the reading-ahead threads of the walk may be running, and a fork of a process
// with threads is not something every tool (ThreadSanitizer among them) lets a program go on after.
bool RanAsOrdinaryUser() {
    if (geteuid() != 0)
        return false;
    std::vector<QByteArray> environment;
    for (char** variable = environ; *variable; ++variable)
        if (!QByteArray(*variable).startsWith("HOME="))
            environment.emplace_back(*variable);
    environment.push_back(QByteArray(kAskedVariable) + "=1");
    environment.push_back("HOME=" + QFile::encodeName(QDir::tempPath()));
    std::vector<char*> environmentPointers;
    // Taken only once the list is complete, since the pointers lead into its elements.
    for (QByteArray& variable : environment)
        environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);
    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    // A data row is named after a colon, as in "reads:missing".
    QByteArray function(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        function += ':' + QByteArray(QTest::currentDataTag());
    char* arguments[] = {program.data(), function.data(), nullptr};

    pid_t child = 0;
    int status = 0;
    const bool spawned = posix_spawn(&child, program.constData(), nullptr, nullptr, arguments,
                                     environmentPointers.data()) == 0;
    const bool waited = spawned && waitpid(child, &status, 0) == child;
    // QVERIFY returns without a value, so the checks need a void lambda; a failure still returns
    // true.
    [&] {
        QVERIFY(waited);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }();
    return true;
}

void BecomeOrdinaryUserWhenAsked() {
    if (!qEnvironmentVariableIsSet(kAskedVariable) || geteuid() != 0)
        return;
    // Groups go first: after setuid the process may no longer change them.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        std::abort();
}
