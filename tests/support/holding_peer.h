#pragma once

#include <QByteArray>
#include <QtGlobal>

// A loopback peer that accepts one connection and holds its reading until told. Its receive buffer is small,
// so the sender's last bytes stay unacknowledged in the sender's send queue until the peer reads: the instant
// at which the peer acknowledges the last byte falls inside the reading that the test starts.
//
// The peer is a plain blocking socket and reads on the calling thread, which waits meanwhile, as a
// user-interface thread that is busy does: nothing of the event loop runs while it reads.
class HoldingPeer {
  public:
    HoldingPeer();
    ~HoldingPeer();
    HoldingPeer(const HoldingPeer&) = delete;
    HoldingPeer& operator=(const HoldingPeer&) = delete;

    quint16 Port() const { return port_; }

    struct Reading {
        QByteArray bytes;
        // Date-time values, to the microsecond: when the reading began and when the last byte had been read.
        double begun = 0;
        double ended = 0;
    };
    // Accepts the connection that has come, then reads until count bytes have come or the sender closes.
    Reading Read(qint64 count);

  private:
    int listening_ = -1;
    int connection_ = -1;
    quint16 port_ = 0;
};
