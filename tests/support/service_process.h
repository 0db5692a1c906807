#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the repository's reference service on free loopback ports for the length of a test or benchmark.
// Extra arguments come after the port choices, so they may name fixed ports instead.
class ServiceProcess {
  public:
    explicit ServiceProcess(const QStringList& extraArguments = {}, int startTimeoutMs = 10000);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // True once the service has said on which ports it listens.
    bool started() const { return httpPortNumber != 0; }
    quint16 httpPort() const { return httpPortNumber; }
    quint16 tcpPort() const { return tcpPortNumber; }
    // "http://127.0.0.1:PORT", without a trailing "/".
    QString baseUrl() const;
    // Every line that the service has printed so far.
    const QStringList& lines() const { return collected; }
    // The first line starting with prefix that no earlier call returned, waiting for it while the event loop
    // runs; the empty text when none came within the time.
    QString waitForLine(const QString& prefix, int timeoutMs = 5000);

  private:
    void Collect();

    QProcess process;
    QByteArray partialLine;
    QStringList collected;
    QList<bool> taken;
    quint16 httpPortNumber = 0;
    quint16 tcpPortNumber = 0;
};
