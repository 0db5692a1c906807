#include "speed_test/speed_test.h"

#include "app/app.h"
#include "app/guard.h"
#include "framework/core/date.h"
#include "framework/core/memory_block.h"
#include "framework/core/thread.h"
#include "framework/net/md5_digest.h"
#include "framework/net/socket_error.h"
#include "framework/widgets/label.h"
#include "framework/widgets/progress_wheel.h"
#include "speed_test/speed_text.h"
#include "speed_test/sub_socket.h"

#include <QPointer>

namespace {

// At most one hashing piece is held in memory; the thread gives way after each.
constexpr int64_t hashPiece = 5242880;
// Only one chunk is outstanding: the next is read when the socket reports the previous one gone.
constexpr int64_t sendChunk = 2097152;
constexpr double closingPauseSeconds = 1;

} // namespace

framework::Task SpeedTest::MD5SendThread_Run() {
    // The body awaits between pieces, so it follows the error convention by hand instead of through Guarded.
    try {
        framework::Md5Digest digest;
        bs = framework::BinaryStream::Open(f);
        while (!bs->EndOfFile()) {
            digest.Process(bs->Read(hashPiece));
            co_await framework::Yield();
        }
        bs->Close();
        hash = digest.Value();
        DoSend();
    } catch (const framework::RuntimeException& error) {
        App::Get().GetErrorInfo(error, serrordesc);
        App::WriteLog(serrordesc + " in MD5SendThread_Run()");
    }
}

void SpeedTest::DoSend() {
    Guarded(serrordesc, "SpeedTest_DoSend", [&] {
        bs = framework::BinaryStream::Open(f);
        framework::MemoryBlock length(4);
        length.SetInt32Value(0, static_cast<int32_t>(static_cast<uint32_t>(bs->Length())));
        SendSocket->Write(length.StringValue(0, 4));
        SendSocket->Write(QByteArray(1, static_cast<char>(hash.size())) + hash);
        SendSocket->Write(bs->Read(sendChunk));
        SendStatus->SetText("Sending");
    });
}

void SpeedTest::SendSocket_Connected() {
    startTimeseconds = framework::Now();
    SendStatus->SetText("Connected");
    totalSent = 0;
}

bool SpeedTest::SendSocket_SendProgress(int32_t bytesSent, int32_t, double) {
    return Guarded(serrordesc, "SendSocket_SendProgress", [&] {
        SendStatus->SetText("Calculating speed...");
        totalSent += bytesSent;
        return false;
    });
}

void SpeedTest::SendSocket_SendComplete(bool) {
    Guarded(serrordesc, "SendSocket_SendComplete", [&] {
        if (!framework::Deref(bs).EndOfFile()) {
            SendSocket->Write(bs->Read(sendChunk));
            return;
        }
        EndUpload();
    });
}

// The whole file has gone: the speed is the file's length over the seconds from the first progress event to
// the peer's acknowledgement of the last byte, whenever this handler gets to run.
void SpeedTest::EndUpload() {
    bs->Close();
    bs.reset();
    SendSocket->Close();
    SendStatus->SetText("Disconnected");
    const double elapsed = SendSocket->SentAt() - SendSocket->sTime;
    const auto length = static_cast<double>(framework::Deref(f).Length());
    const double speed = elapsed > 0 ? length / elapsed : length;
    App::upSpeed = speed;
    if (speed > 0)
        SendSpeed->SetText(SpeedText(speed));
    ProgressWheel1->setEnabled(false);
    // The person may close the window while the pause hands events on; then the window is not touched.
    const QPointer<SpeedTest> self(this);
    App::pause(closingPauseSeconds);
    DeleteTestFile();
    if (self)
        Close();
}

void SpeedTest::SendSocket_Error() {
    Guarded(serrordesc, "SendSocket_Error", [&] {
        const int32_t code = SendSocket->LastErrorCode();
        SendStatus->SetText(code == framework::SocketError::Lost
                                ? QString("Disconnected")
                                : "Error: " + QString::number(SendSocket->LastErrorCode()));
        ProgressWheel1->setEnabled(false);
        DeleteTestFile();
        const QPointer<SpeedTest> self(this);
        App::pause(closingPauseSeconds);
        if (self)
            Close();
    });
}
