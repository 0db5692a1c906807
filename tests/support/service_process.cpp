/*
 * Starts the service, parses the ports it announces and cuts its output into lines that a test can
 * wait for. Collect moves output from the pipe into collected, on the ready signal or when
 * waitForLine asks. The lists collected and taken grow together, so one index means the same line
 * in both.
 */
#include "support/service_process.h"

#include <QRegularExpression>
#include <QTest>

ServiceProcess::ServiceProcess(const QStringList& extraArguments, int startTimeoutMs) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] { Collect(); });
    process.start(QUORVANE_SERVICE_PATH, QStringList{"--http-port", "0", "--tcp-port", "0"} + extraArguments);
    const QString listening = waitForLine("listening ", startTimeoutMs);
    const QRegularExpressionMatch ports =
        QRegularExpression(R"(^listening http=(\d+) tcp=(\d+)$)").match(listening);
    // "listening http=4000 tcp=4001" gives 4000 and 4001; without a match both ports stay 0 and
    // started() is false.
    if (ports.hasMatch()) {
        httpPortNumber = quint16(ports.captured(1).toUInt());
        tcpPortNumber = quint16(ports.captured(2).toUInt());
    } else {
        qWarning("quorvane-service did not start: %s", qPrintable(process.errorString()));
    }
}

ServiceProcess::~ServiceProcess() {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // Gives the service three seconds to end by itself before it is killed.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QString ServiceProcess::baseUrl() const {
    return QString("http://127.0.0.1:%1").arg(httpPortNumber);
}

QString ServiceProcess::waitForLine(const QString& prefix, int timeoutMs) {
    qsizetype found = -1;
    const auto look = [&] {
        for (qsizetype i = 0; i < collected.size() && found < 0; ++i)
            if (!taken[i] && collected[i].startsWith(prefix))
                found = i;
        // Also true once the process has ended, so that the wait does not run on to its timeout.
        return found >= 0 || process.state() == QProcess::NotRunning;
    };
    if (!look())
        static_cast<void>(QTest::qWaitFor(look, timeoutMs));
    // A service that has ended may still have lines in the pipe.
    if (found < 0) {
        Collect();
        look();
    }
    if (found < 0)
        return {};
    // Marks the line as handed out, so the next call with the same prefix finds a later one.
    taken[found] = true;
    return collected[found];
}

void ServiceProcess::Collect() {
    partialLine += process.readAllStandardOutput();
    qsizetype end;
    // Text after the last newline waits in partialLine for its rest: "ab\ncd" yields "ab" and
    // keeps "cd".
    while ((end = partialLine.indexOf('\n')) >= 0) {
        collected.append(QString::fromUtf8(partialLine.left(end)));
        taken.append(false);
        partialLine.remove(0, end + 1);
    }
}
