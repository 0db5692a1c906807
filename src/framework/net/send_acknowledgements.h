#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <QObject>
#include <QSocketNotifier>

namespace framework {

// The instants at which the peer of a connected TCP socket acknowledged what was written to it, as the kernel
// stamps them. Linux raises no event when a socket's send queue empties, and a poll that looks for it sees
// the end only at its next round, or later still when the event loop is busy; the kernel instead stamps the
// last byte of every write when the peer acknowledges it (SO_TIMESTAMPING's acknowledgement stamps), to the
// microsecond, however late the stamp is read.
//
// The stamps wait on the socket's error queue, which makes the socket poll as failing until they are taken,
// so they are taken as soon as they come, through a notifier of their own: the socket's reader never spins.
class SendAcknowledgements : public QObject {
  public:
    explicit SendAcknowledgements(QObject* parent = nullptr);
    ~SendAcknowledgements() override;

    // Stamps the writes to a connected socket from now on. Where the system stamps none, no Acknowledged call
    // follows.
    void Start(int descriptor);
    // Stops reading stamps; called before the socket is closed.
    void Stop();

    // Takes the stamps that have come, calling Acknowledged for each; the notifier calls it as they come.
    void ReadStamps();

    // Called for each stamp with the bytes acknowledged, counted from Start (modulo 2^32), and the date-time
    // value at which the peer acknowledged the last of them.
    std::function<void(uint32_t bytesAcknowledged, double acknowledgedAt)> Acknowledged;

  private:
    int descriptor_ = -1;
    int epoll_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace framework
