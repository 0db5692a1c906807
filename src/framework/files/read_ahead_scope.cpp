/*
 * Ties Begin and End of the shared read-ahead to an object's lifetime, so they stay paired when an
 * exception leaves the scope.
 */
#include "framework/files/read_ahead_scope.h"

#include "framework/files/read_ahead.h"

namespace framework {

ReadAheadScope::ReadAheadScope() {
    ReadAhead::Shared().Begin();
}

ReadAheadScope::~ReadAheadScope() {
    ReadAhead::Shared().End();
}

void ReadAheadScope::ShutOut(std::function<bool(const QString& folderPath)> shutOut) {
    ReadAhead::Shared().ShutOut(std::move(shutOut));
}

} // namespace framework
