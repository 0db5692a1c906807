#pragma once

#include "framework/net/tcp_socket.h"

#include <cstdint>
#include <functional>

// The speed test's socket: the framework's TCP client socket that times its send-progress and data events
// and passes each on with a rate in bytes per second. sTime, the date-time value of the first such event,
// is where the measured upload starts.
class SubSocket : public framework::TcpSocket {
  public:
    explicit SubSocket(QObject* parent = nullptr);

    // Tick count at the first event.
    double origTime = 0;
    // Tick count at the previous event; 0 until the first one, which is how the first one is recognised.
    double lastTime = 0;
    // Date-time value in seconds at the first event.
    double sTime = 0;

    // These replace the base socket's events of the same names: each carries the measured rate.
    std::function<bool(int32_t bytesSent, int32_t bytesLeft, double speed)> SendProgress;
    std::function<void(double speed)> DataAvailable;

    void Event_DataAvailable() override;
    bool Event_SendProgress(int32_t bytesSent, int32_t bytesLeft) override;

  protected:
    double totalReceived = 0;
    double totalSent = 0;

  private:
    // Starts the timing at the first event and gives the seconds since the previous one after that, or a
    // negative value for the first event.
    double SecondsSinceLastEvent();
};
