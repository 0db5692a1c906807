#pragma once

#include <cstdint>

namespace framework {

// The error codes that the sockets report through LastErrorCode(). The program shows them to the user in
// decimal and treats 102 (the peer went away) as an ordinary disconnection.
namespace SocketError {
inline constexpr int32_t None = 0;
inline constexpr int32_t OpenFailed = 100;      // the connection could not be opened (refused, unreachable)
inline constexpr int32_t Lost = 102;            // the connection was lost or closed by the peer
inline constexpr int32_t NameNotResolved = 103; // the host name could not be resolved
inline constexpr int32_t AddressInUse = 105;
inline constexpr int32_t InvalidState = 106; // the operation does not fit the socket's state
inline constexpr int32_t InvalidPort = 107;
inline constexpr int32_t OutOfMemory = 108;
inline constexpr int32_t TimedOut = 110;  // HTTP only: no progress within the caller's time-out
inline constexpr int32_t FileError = 111; // HTTP only: the downloaded body could not be stored
} // namespace SocketError

} // namespace framework
