#pragma once

#include <QObject>
#include <QSet>

#include <cstdint>

class DEVICENOTICE;

// Owns the face-feature blocks that travel with the face-compare requests 903 (add a person
// to the compare list) and 905 (match a capture). A block belongs to its request until the
// reply comes back with the block's address; then, or at once when the post fails, it is
// freed, exactly once. Blocks whose reply never came are freed with this object.
class FeatureRequests : public QObject
{
    Q_OBJECT

public:
    explicit FeatureRequests(QObject* parent = nullptr);
    ~FeatureRequests() override;

    // A block of `words` 32-bit words (zeroed), owned by this object until handed to a
    // request or released; null for a size outside 1 to 4096.
    int32_t* allocate(int words);
    void release(int32_t* block);
    // Posts 903 for the person with a copy of the feature; false when it was not posted.
    bool postAdd(int personId, const int32_t* feature, int words);
    // Posts 905 for the device with the block (from allocate); false when not posted, in
    // which case the block is freed already.
    bool postMatch(int deviceId, int32_t* block);
    int pendingCount() const { return m_pending.size(); }

    // The reply a notice carries: 903 or 905 with the echoed block address; frees the block
    // when it is one of ours. True when the notice was such a reply.
    bool takeReply(DEVICENOTICE* notice);

signals:
    // A 905 reply arrived (after its block was freed); the notice is valid during the call.
    void matchReply(DEVICENOTICE* notice);

private:
    void onNotice(void* notice);

    QSet<int32_t*> m_owned;   // allocated, not yet posted
    QSet<int32_t*> m_pending; // posted, awaiting the reply
};
