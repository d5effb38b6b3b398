/*
 * Gives the alarm record deep copies of its fixed text fields and of the heap arrays it owns. The
 * copy constructor goes through assignment, which copies plain members and text, then hands the
 * arrays to the public setters. Each setter allocates its copy before it frees the old array, and
 * keeps pointer and count in step: no data means null and 0.
 */
#include "alarm/EventDBInfo.h"

#include "FixedText.h"

#include <cstring>

namespace {

// Both sides have the same width; the copy still stops at the source's terminator and
// always leaves one, so a source without one cannot run past its field.
template <size_t N>
void copyField(char (&dst)[N], const char (&src)[N])
{
    // Clears the whole field, so no remains of a longer earlier text stay behind the terminator.
    std::memset(dst, 0, N);
    fixedtext::copy(dst, N, src, strnlen(src, N));
}

} // namespace

EventDBInfo::EventDBInfo(const EventDBInfo& other)
{
    *this = other;
    // Assignment skips userTag, so a newly constructed copy takes it here.
    userTag = other.userTag;
}

EventDBInfo& EventDBInfo::operator=(const EventDBInfo& other)
{
    // Needed for the text: copyField clears its target first and would wipe a record assigned to
    // itself.
    if (this == &other)
        return *this;
    // Members are listed by hand; a new one has to be added here or copies lose it.
    maxId = other.maxId;
    reserved = other.reserved;
    id = other.id;
    alarmKey = other.alarmKey;
    alarmid = other.alarmid;
    alarmtype = other.alarmtype;
    alarmsubtype = other.alarmsubtype;
    alarmlevel = other.alarmlevel;
    dealresult = other.dealresult;
    dealstate = other.dealstate;
    dev = other.dev;
    chan = other.chan;
    copyField(alarmtime, other.alarmtime);
    copyField(picture, other.picture);
    copyField(hisPicture, other.hisPicture);
    copyField(video, other.video);
    copyField(extraText, other.extraText);
    copyField(dealMan, other.dealMan);
    copyField(dealTime, other.dealTime);
    copyField(linkInfo, other.linkInfo);
    copyField(dealView, other.dealView);
    copyField(searchStart, other.searchStart);
    copyField(searchEnd, other.searchEnd);
    favorate = other.favorate;
    marked = other.marked;
    copyOwned(other);
    return *this;
}

EventDBInfo::~EventDBInfo()
{
    freeOwned();
}

void EventDBInfo::freeOwned()
{
    // Resetting pointers and counts leaves the record empty but usable.
    delete[] targets;
    targets = nullptr;
    targetCount = 0;
    delete[] intelBlock;
    intelBlock = nullptr;
    delete[] filterDevices;
    filterDevices = nullptr;
    delete[] filterChannels;
    filterChannels = nullptr;
    filterCount = 0;
}

void EventDBInfo::copyOwned(const EventDBInfo& other)
{
    // Build the copies first so that assigning a record to itself through an alias
    // cannot free what is being copied.
    setTargets(other.targets, other.targetCount);
    setIntelBlock(other.intelBlock);
    setDeviceChannels(other.filterDevices, other.filterChannels, other.filterCount);
}

void EventDBInfo::setDeviceChannels(const int32_t* devices, const int32_t* channels, int count)
{
    int32_t* newDevs = nullptr;
    int32_t* newChans = nullptr;
    // Both arrays must hold `count` entries; if either is null, the whole filter is cleared.
    if (count > 0 && devices && channels) {
        newDevs = new int32_t[count];
        newChans = new int32_t[count];
        std::memcpy(newDevs, devices, sizeof(int32_t) * size_t(count));
        std::memcpy(newChans, channels, sizeof(int32_t) * size_t(count));
    } else {
        count = 0;
    }
    delete[] filterDevices;
    delete[] filterChannels;
    filterDevices = newDevs;
    filterChannels = newChans;
    filterCount = count;
}

void EventDBInfo::setTargets(const int32_t (*values)[4], int count)
{
    int32_t(*copy)[4] = nullptr;
    if (count > 0 && values) {
        copy = new int32_t[count][4];
        // Three targets make 3 * 4 * 4 = 48 bytes.
        std::memcpy(copy, values, sizeof(int32_t) * 4 * size_t(count));
    } else {
        count = 0;
    }
    delete[] targets;
    targets = copy;
    targetCount = count;
}

void EventDBInfo::setIntelBlock(const uint8_t* data)
{
    uint8_t* copy = nullptr;
    if (data) {
        copy = new uint8_t[kIntelBlockSize];
        // No length is passed, so the source must hold all kIntelBlockSize bytes.
        std::memcpy(copy, data, kIntelBlockSize);
    }
    delete[] intelBlock;
    intelBlock = copy;
}
