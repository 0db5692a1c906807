#pragma once

#include <QByteArray>
#include <QCryptographicHash>

namespace framework {

// An MD5 digest computed a chunk at a time, so that a large file never has to be held in memory at once.
class Md5Digest {
  public:
    Md5Digest();

    // Adds the next chunk of data. Throws RuntimeException once Value() has been taken.
    void Process(const QByteArray& data);
    // The 16 raw bytes of the digest of every chunk processed; ends the digest.
    QByteArray Value();

  private:
    QCryptographicHash hash_;
    bool finished_ = false;
};

} // namespace framework
