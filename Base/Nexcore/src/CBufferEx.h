// Ring buffer of length-prefixed records between the thread that receives a stream and the
// thread that feeds a player. It never grows and never blocks: a record that does not fit is
// dropped, and every write and read reports how full the buffer is for flow control.
//
// A record is a 16-byte header (payload length, three tag values, host order) followed by
// the payload; headers and payloads wrap around the end of the storage byte by byte.
#pragma once

#include <QMutex>
#include <QObject>

#include <cstdint>
#include <memory>

class CBufferEx : public QObject {
public:
    static constexpr uint32_t kHeaderBytes = 16;

    CBufferEx() = default;

    // Allocates capacity bytes of storage; false for 0 or when allocation fails. The
    // positions are kept.
    bool Init(uint32_t capacity);
    // The length written, 0 when there is no room (fill reads 100), -1 for bad arguments or
    // no storage. fill gets the level before this write.
    int32_t Write(const void* payload, int32_t length, int32_t tag1, int32_t tag2, uint32_t tag3, int32_t* fill);
    // The length read, 0 when no record waits (outputs untouched), -1 for bad arguments or no
    // storage, kTooLarge when the next record is longer than capacity: it stays in the ring,
    // length gets its size and nothing is written to dest. fill gets the level after the read.
    // The size is checked under the ring's lock, so a writer or a Clear between a caller's
    // look at the next length and this read cannot make it write past dest.
    static constexpr int32_t kTooLarge = -2;
    int32_t Read(void* dest, int32_t capacity, int32_t* length, int32_t* tag1, int32_t* tag2, uint32_t* tag3,
                 int32_t* fill);
    bool Clear();
    // Payload length of the next record, 0 when none waits; lets a reader with a bounded
    // destination leave a record that would not fit for later.
    int32_t NextLength();

private:
    int32_t FillLevel() const;
    void CopyIn(uint64_t position, const void* src, uint32_t count);
    void CopyOut(uint64_t position, void* dst, uint32_t count) const;

    QMutex m_mutex;
    uint64_t m_readPos = 0;
    uint64_t m_writePos = 0;
    std::unique_ptr<unsigned char[]> m_storage;
    uint32_t m_capacity = 0;
};
