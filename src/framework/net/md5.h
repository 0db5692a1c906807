#pragma once

#include <QByteArray>

namespace framework {

// The MD5 digest (RFC 1321) of data: its 16 raw bytes.
QByteArray Md5(const QByteArray& data);

} // namespace framework
