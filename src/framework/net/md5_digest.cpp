/*
 * Feeds chunks into one running Qt hash; taking the value sets a flag that makes every later chunk
 * throw.
 */
#include "framework/net/md5_digest.h"

#include "framework/core/errors.h"

namespace framework {

Md5Digest::Md5Digest() : hash_(QCryptographicHash::Md5) {}

void Md5Digest::Process(const QByteArray& data) {
    if (finished_)
        throw RuntimeException("The digest has already been taken.");
    hash_.addData(data);
}

QByteArray Md5Digest::Value() {
    finished_ = true;
    return hash_.result();
}

} // namespace framework
