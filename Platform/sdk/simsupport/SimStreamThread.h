// The end of a simulated stream's thread, for the SDKs whose streams (live, playback, download)
// each run on a thread of their own and wait on their own lock and condition.
#pragma once

#include <mutex>
#include <thread>

namespace simsupport {

// Tells the stream to stop and waits for its thread; stopped from inside its own callback, the
// thread is left to end by itself once the callback returns. Stream: a record with `mutex`,
// `cv`, `stop` and `thread`.
template <typename Stream>
void StopStreamThread(Stream& stream)
{
    {
        std::lock_guard<std::mutex> guard(stream.mutex);
        stream.stop = true;
    }
    stream.cv.notify_all();
    if (stream.thread.joinable() && stream.thread.get_id() != std::this_thread::get_id())
        stream.thread.join();
    else if (stream.thread.joinable())
        stream.thread.detach();
}

} // namespace simsupport
