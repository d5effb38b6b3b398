#pragma once
// A transport may hand over a live stream's header before StartRealPlay has returned the
// stream's handle to us (the plug-ins deliver from their own threads, and the header is the
// first thing a device sends). Without its header a stream's players never open, so a header
// for a handle no channel holds yet is kept here until the channel that started the stream
// stores the handle and takes it.

#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class EarlyStreamHeaders {
public:
    // Keeps a copy of the header unless the handle was stored meanwhile; true when kept
    // (a false answer means: look the channel up again, it holds the handle now).
    bool KeepUnlessStored(int32_t handle, const void* data, int length);
    // The channel has stored the handle where stream events find it: from now on its headers
    // go straight to it. Returns the header that came before, empty when none did.
    std::vector<unsigned char> Stored(int32_t handle);
    // The stream has stopped: nothing of it is kept any more.
    void Forget(int32_t handle);

    std::size_t KeptCount() const;

private:
    // Headers of streams whose start failed after sending one are never taken: the oldest go.
    static constexpr std::size_t kMaxKept = 64;

    mutable std::mutex m_mutex;
    std::deque<std::pair<int32_t, std::vector<unsigned char>>> m_kept;
    std::set<int32_t> m_stored;
};
