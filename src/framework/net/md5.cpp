/*
 * Hashes the whole buffer in one call and keeps no state.
 */
#include "framework/net/md5.h"

#include <QCryptographicHash>

namespace framework {

QByteArray Md5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

} // namespace framework
