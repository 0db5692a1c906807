#include "framework/net/send_acknowledgements.h"

#include "framework/core/date.h"

#include <cstring>
#include <linux/errqueue.h>
#include <linux/net_tstamp.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace framework {

namespace {

// A stamp when the peer acknowledges the last byte of each write, taken by the kernel's clock, numbered by
// that byte's place in the stream and queued without a copy of the data.
constexpr unsigned stampFlags = SOF_TIMESTAMPING_TX_ACK | SOF_TIMESTAMPING_SOFTWARE |
                                SOF_TIMESTAMPING_OPT_ID | SOF_TIMESTAMPING_OPT_TSONLY;

struct Stamp {
    bool isAcknowledgement = false;
    uint32_t lastByte = 0;
    double unixSeconds = 0;
};

// The control messages are not aligned for the structures they carry, so they are copied out.
template <typename T> T ControlData(const cmsghdr& control) {
    T value;
    std::memcpy(&value, CMSG_DATA(&control), sizeof value);
    return value;
}

bool IsExtendedError(const cmsghdr& control) {
    return (control.cmsg_level == SOL_IP && control.cmsg_type == IP_RECVERR) ||
           (control.cmsg_level == SOL_IPV6 && control.cmsg_type == IPV6_RECVERR);
}

Stamp ReadStamp(msghdr& message) {
    Stamp stamp;
    bool timed = false;
    for (cmsghdr* control = CMSG_FIRSTHDR(&message); control; control = CMSG_NXTHDR(&message, control)) {
        if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SCM_TIMESTAMPING) {
            const auto times = ControlData<scm_timestamping>(*control);
            stamp.unixSeconds = double(times.ts[0].tv_sec) + double(times.ts[0].tv_nsec) / 1e9;
            timed = true;
        } else if (IsExtendedError(*control)) {
            const auto error = ControlData<sock_extended_err>(*control);
            stamp.isAcknowledgement =
                error.ee_origin == SO_EE_ORIGIN_TIMESTAMPING && error.ee_info == SCM_TSTAMP_ACK;
            stamp.lastByte = error.ee_data;
        }
    }
    stamp.isAcknowledgement = stamp.isAcknowledgement && timed;
    return stamp;
}

} // namespace

SendAcknowledgements::SendAcknowledgements(QObject* parent) : QObject(parent) {}

SendAcknowledgements::~SendAcknowledgements() {
    Stop();
}

void SendAcknowledgements::Start(int descriptor) {
    Stop();
    const unsigned flags = stampFlags;
    if (setsockopt(descriptor, SOL_SOCKET, SO_TIMESTAMPING, &flags, sizeof flags) != 0)
        return;
    // The socket's readiness is watched through an epoll set of its own, edge-triggered and for errors alone
    // (a stamp is one), so that its data and its room to write wake nothing here.
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event interest{};
    interest.events = EPOLLET;
    if (epoll_ < 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &interest) != 0) {
        // Stamps that nobody takes would keep the socket polling as failing.
        const unsigned none = 0;
        setsockopt(descriptor, SOL_SOCKET, SO_TIMESTAMPING, &none, sizeof none);
        Stop();
        return;
    }
    descriptor_ = descriptor;
    notifier_ = std::make_unique<QSocketNotifier>(epoll_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SendAcknowledgements::ReadStamps);
}

void SendAcknowledgements::Stop() {
    notifier_.reset();
    if (epoll_ >= 0)
        close(epoll_);
    epoll_ = -1;
    descriptor_ = -1;
}

void SendAcknowledgements::ReadStamps() {
    if (descriptor_ < 0)
        return;
    // Clears the set's readiness; being edge-triggered, it comes back with the next stamp.
    epoll_event ready{};
    epoll_wait(epoll_, &ready, 1, 0);
    for (;;) {
        alignas(cmsghdr) char control[512];
        msghdr message{};
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (recvmsg(descriptor_, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
            return;
        const Stamp stamp = ReadStamp(message);
        if (stamp.isAcknowledgement && Acknowledged)
            Acknowledged(stamp.lastByte + 1, FromUnixTime(stamp.unixSeconds));
    }
}

} // namespace framework
