/*
 * Works out how far a channel's streams may be turned up: largest resolution, highest frame rate
 * and bit rate range, read from an encoding record. Channels in a group share a capacity counted
 * in pixels times frames per second. computeStreamLimits finds the group, charges its streams
 * against that capacity through pixelCount and clampFrameRate, and offers the asked stream what is
 * left. Input signal and model tests then select special frame rates. Working out limits also
 * edits the record (resolutions, enable flags, negative capacities), so a later call sees what an
 * earlier one changed.
 */
#include "EncodeLimits.h"

#include "IVSDevice.h"
#include "PageRecords.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vistaconf {

namespace {

// Replaces a negative group capacity; being the int32 maximum, it still fits the record field it
// is written back to.
constexpr int32_t kUnlimited = 2147483647;

// Pixels per frame by resolution index (PAL, NTSC); indices 23 and above count 1.
const uint32_t kPixels[23][2] = {
    {704 * 576, 704 * 480}, {704 * 288, 704 * 240}, {352 * 576, 352 * 480}, {352 * 288, 352 * 240},
    {176 * 144, 176 * 120}, {640 * 480, 640 * 480}, {320 * 240, 320 * 240}, {480 * 480, 480 * 480},
    {160 * 128, 160 * 128}, {800 * 592, 800 * 592}, {1024 * 768, 1024 * 768}, {1280 * 800, 1280 * 800},
    {1280 * 1024, 1280 * 1024}, {1600 * 1024, 1600 * 1024}, {1600 * 1200, 1600 * 1200}, {1900 * 1200, 1900 * 1200},
    {240 * 192, 240 * 192}, {1280 * 720, 1280 * 720}, {1920 * 1080, 1920 * 1080}, {1280 * 960, 1280 * 960},
    {960 * 576, 960 * 480}, {1280 * 1024, 1280 * 1024}, {960 * 1080, 960 * 1080}};

bool Contains(const uint8_t* field, int size, const char* needle)
{
    const QByteArray text = FieldText(field, size);
    return text.contains(needle);
}

} // namespace

// Keeps only the pointer: the record must outlive this object, and changes made here land directly
// in the caller's copy.
EncodeLimits::EncodeLimits(EncodeData* record, bool extraFlag) : record_(record), extraFlag_(extraFlag) {}

int32_t EncodeLimits::standard() const
{
    return record_->standard;
}

bool EncodeLimits::strict() const
{
    return record_->caps.strict != 0;
}

// Returns a pointer into the record, so writing through it edits the record even from const
// methods. The channel is not range checked here; callers must do that.
StreamFormat* EncodeLimits::format(int channel, Stream stream) const
{
    ChannelEncode& channelRecord = record_->channels[channel];
    return stream == Main ? &channelRecord.main : &channelRecord.extra[0];
}

uint32_t EncodeLimits::pixelCount(int index) const
{
    if (index < 0)
        return 1;
    if (index >= 23)
        return 1;
    // Every nonzero standard takes the NTSC column here, whereas the frame rate rules test for 1
    // explicitly.
    const bool ntsc = standard() != 0;
    // With input signal information, PAL is charged 480 lines for these two sizes: index 0 costs
    // 704 * 480 = 337920 pixels instead of 405504.
    if ((index == 0 || index == 20) && !ntsc && hasInputSignalInfo())
        return (index == 0 ? 704u : 960u) * 480u;
    if (index <= 4 || index == 20)
        return kPixels[index][ntsc ? 1 : 0];
    return kPixels[index][0];
}

int EncodeLimits::clampFrameRate(int f) const
{
    // A rate of 0 is charged as one frame, so that such a stream still uses up capacity.
    if (f == 0)
        f = 1;
    if (standard() == 0)
        return std::min(f, 25);
    if (standard() == 1)
        return std::min(f, 30);
    return f;
}

// Groups own consecutive runs of channels: with sizes 4 and 4, channel 5 falls in the second group
// and firstChannel becomes 4. A channel beyond all groups falls back to the first group with
// firstChannel 0, so the result is never null but may not cover the channel.
ChannelGroup* EncodeLimits::findChannelGroup(int channel, int* firstChannel) const
{
    const int count = std::min<int32_t>(record_->caps.groupCount, 32);
    int start = 0;
    for (int i = 0; i < count; ++i) {
        ChannelGroup* group = &record_->caps.groups[i];
        const uint16_t channels = group->channels;
        if (channel >= start && channel < start + channels) {
            *firstChannel = start;
            return group;
        }
        start += channels;
    }
    *firstChannel = 0;
    return &record_->caps.groups[0];
}

bool EncodeLimits::hasInputSignalInfo() const
{
    if (record_->attrPresent == 0)
        return false;
    return FieldText(record_->attr + encode::kAttrKind, sizeof record_->attr - encode::kAttrKind) == "CHANNEL" &&
           (static_cast<uint32_t>(ReadInt32(record_->attr, encode::kAttrFlags)) & 0x200u) != 0;
}

bool EncodeLimits::isDvr61Family() const
{
    if (Contains(model(), sizeof record_->model, "QX_DVR_61"))
        return true;
    return record_->attrPresent != 0 &&
           (Contains(record_->attr + encode::kAttrType, 32, "QX_TVR_61") ||
            Contains(record_->attr + encode::kAttrType, 32, "TVR"));
}

bool EncodeLimits::isTvrModel() const
{
    if (Contains(model(), sizeof record_->model, "TVR"))
        return true;
    return record_->attrPresent != 0 && Contains(record_->attr + encode::kAttrType, 32, "TVR");
}

// Moves r to the next larger resolution in the mask, by pixel count rather than index. Returns
// false and leaves r alone at the top of the list, when r itself is not offered, or at index 15,
// which is never stepped past.
bool EncodeLimits::stepUpResolution(int* r, uint32_t mask) const
{
    if (*r == 15)
        return false;
    std::vector<std::pair<int, uint32_t>> offered;
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i))
            offered.push_back({i, pixelCount(i)});
    // Equal pixel counts keep index order, so indices 12 and 21 (both 1280 x 1024) are separate
    // steps. Each step moves strictly up this list, which is what ends the loop in
    // computeStreamLimits.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const std::pair<int, uint32_t>& a, const std::pair<int, uint32_t>& b) {
                         return a.second < b.second;
                     });
    int at = -1;
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i].first == *r)
            at = static_cast<int>(i);
    if (at < 0 || at + 1 >= static_cast<int>(offered.size()))
        return false;
    const int next = offered[static_cast<size_t>(at) + 1].first;
    const double ratio = static_cast<double>(pixelCount(next)) / static_cast<double>(pixelCount(*r));
    // Refuses big jumps: on PAL, 176 x 144 may step to 704 x 576 (ratio exactly 16) but not
    // straight to 800 x 592 (about 18.7).
    if (ratio < 1.0 || ratio > 16.0)
        return false;
    *r = next;
    return true;
}

int EncodeLimits::inputSignal(int channel) const
{
    if (channel < 0 || channel >= 32)
        return -1;
    return ReadInt32(record_->input, static_cast<size_t>(encode::kInputEntries + encode::kInputEntrySize * channel +
                                                         encode::kInputResolution));
}

// Both results stay unwritten when c is outside 0 to 31, and largestResolution also when the
// group's mode is neither 0 nor 1 and the capacity suffices, so callers should initialise them.
void EncodeLimits::computeStreamLimits(int c, Stream stream, int* largestResolution, int* highestFrameRate)
{
    if (c < 0 || c >= 32)
        return;
    int first = 0;
    ChannelGroup* group = findChannelGroup(c, &first);
    const uint16_t mode = group->mode;
    // Channels past the 32 of the record are not looked at.
    const int count = std::min<int>(group->channels, 32 - first);
    const int q = c - first;
    if (group->capacity < 0)
        group->capacity = kUnlimited;
    const int64_t capacity = group->capacity;
    int64_t remaining = capacity;
    int64_t usedMain = 0;
    int64_t usedExtra = 0;
    auto cost = [&](int k, Stream s) {
        const StreamFormat* f = format(k, s);
        return int64_t{pixelCount(f->resolution)} * clampFrameRate(f->frameRate);
    };
    // Must run before an extra stream is charged, because in strict mode it lowers an extra stream
    // that has more pixels than its main stream, and so lowers its cost.
    auto capExtra = [&](int k) {
        const StreamFormat* main = format(k, Main);
        StreamFormat* extra = format(k, Extra);
        if (strict() && pixelCount(extra->resolution) > pixelCount(main->resolution))
            extra->resolution = main->resolution;
    };
    if (stream == Main) {
        for (int j = 0; j < count; ++j) {
            const int k = first + j;
            capExtra(k);
            if (extraFlag_ && format(k, Extra)->videoEnabled == 1 && remaining > 0) {
                usedExtra += cost(k, Extra);
                remaining -= cost(k, Extra);
            }
            // The asked stream is left out, since its share is what is being sought. A stream is
            // charged whenever anything remains, so remaining can drop below zero, after which
            // later streams are not charged. With the extra flag off, each main stream charged
            // here is also switched on.
            if (j != q && (!extraFlag_ || format(k, Main)->videoEnabled == 1) && remaining > 0) {
                format(k, Main)->videoEnabled = 1;
                usedMain += cost(k, Main);
                remaining -= cost(k, Main);
            }
        }
    } else {
        for (int j = 0; j < count; ++j) {
            const int k = first + j;
            // For an extra stream, main streams are charged first, including the asked channel's
            // own; only the asked extra stream is skipped.
            if (format(k, Main)->videoEnabled == 1 && remaining > 0) {
                usedMain += cost(k, Main);
                remaining -= cost(k, Main);
            }
            capExtra(k);
            if (j != q && format(k, Extra)->videoEnabled == 1 && remaining > 0) {
                usedExtra += cost(k, Extra);
                remaining -= cost(k, Extra);
            }
        }
    }
    StreamFormat* asked = format(c, stream);
    const int64_t p = pixelCount(asked->resolution);
    // Not even one frame per second fits at the current resolution: that resolution is kept with a
    // rate of 1, and the stream is switched off unless it is a main stream with the extra flag
    // off.
    if (remaining < p) {
        *largestResolution = asked->resolution;
        *highestFrameRate = 1;
        if (stream == Extra || extraFlag_)
            asked->videoEnabled = 0;
        return;
    }
    const int a = static_cast<uint16_t>(remaining / p);
    const bool ntsc = standard() == 1;
    const int mainResolution = format(c, Main)->resolution;
    if (stream == Extra) {
        *highestFrameRate = std::min(a, ntsc ? 30 : (standard() == 0 ? 25 : a));
    } else if (!hasInputSignalInfo()) {
        *highestFrameRate = 25;
    } else {
        const int i = inputSignal(c);
        const bool family = isDvr61Family() || isTvrModel();
        if (i == 17 && mainResolution == 17)
            *highestFrameRate = family ? 25 : std::min(a, 30);
        else if (i == 18 && mainResolution == 17)
            *highestFrameRate = 25;
        else if (i == 18 && mainResolution == 18)
            *highestFrameRate = std::min(a, 15);
        else
            *highestFrameRate = ntsc && !family ? 30 : 25;
    }

    // The sizes offered to an extra stream depend on the resolution its main stream has at this
    // point.
    const uint32_t mask = stream == Main ? record_->caps.mainResolutions
                          : mainResolution < 32 ? record_->caps.extraResolutions[mainResolution]
                                                : 0u;
    // Climbs from the current resolution while the next size fits the allowance. It never goes
    // down, so the current resolution is returned even if it exceeds the allowance itself.
    auto stepWhile = [&](int64_t allowance) {
        int r = asked->resolution;
        int candidate = r;
        while (stepUpResolution(&candidate, mask)) {
            if (stream == Extra && strict() && pixelCount(candidate) > pixelCount(mainResolution))
                break;
            if (int64_t{pixelCount(candidate)} > allowance)
                break;
            r = candidate;
        }
        return r;
    };
    // Mode 1 looks for one frame size that all counted streams could run at, the asked one
    // counting as a single frame. For a main stream with capacity 5068800, no extra cost and one
    // other channel at 25, the share is 5068800 / 26 = 194953 pixels, so a 202752-pixel size is
    // refused.
    if (mode == 1) {
        const int64_t available = capacity - usedExtra;
        int64_t frames = 0;
        for (int j = 0; j < count; ++j) {
            const StreamFormat* f = format(first + j, stream);
            if (extraFlag_ && f->videoEnabled != 1)
                continue;
            frames += j == q ? 1 : clampFrameRate(f->frameRate);
        }
        frames = static_cast<uint16_t>(frames);
        // Avoids dividing by zero when no stream was counted.
        if (frames == 0)
            frames = 1;
        const int64_t share = available / frames;
        const bool step = stream == Main ? share > 1 : available > 1;
        *largestResolution = step ? stepWhile(share) : asked->resolution;
    } else if (mode == 0) {
        // Mode 0 gives the asked stream all that the others leave, at one frame per second.
        const int64_t available = capacity - usedExtra - usedMain;
        *largestResolution = available <= 0 ? asked->resolution : stepWhile(available);
    }
}

// Returns f unchanged without input signal information. Otherwise f matters only where a min is
// taken: with input 18 and main resolution 18, f = 25 gives 15, and the family cap leaves that
// alone because it acts only from 26 up.
int EncodeLimits::mainFrameRateMaximum(int channel, int f) const
{
    if (!hasInputSignalInfo())
        return f;
    const int i = inputSignal(channel);
    const int m = channel >= 0 && channel < 32 ? format(channel, Main)->resolution : -1;
    const bool ntsc = standard() == 1;
    const bool family = isDvr61Family() || isTvrModel();
    int maximum;
    if (i != 18) {
        maximum = i == 17 && m == 17 ? std::min(f, 30) : (ntsc ? 30 : 25);
        if (family)
            maximum = 25;
    } else {
        maximum = m == 17 ? 30 : (m == 18 ? std::min(f, 15) : (ntsc ? 30 : 25));
        if (family && maximum >= 26)
            maximum = 25;
    }
    return maximum;
}

// Rounds to the nearest quarter of the value's highest power of two: for 1000 that power is 512
// and the step 128, the remainder 104 is at least 64, and the result is 1024.
int64_t EncodeLimits::quantise(int64_t value)
{
    // Below 4 the step would be 0 and the remainder below would divide by zero.
    if (value < 4)
        return value;
    const int64_t step = (int64_t{1} << highestBit(static_cast<uint32_t>(std::min<int64_t>(value, 0xFFFFFFFF)))) / 4;
    const int64_t rem = value % step;
    return value - rem + (rem >= step / 2 ? step : 0);
}

int EncodeLimits::highestBit(uint32_t value)
{
    int bit = 0;
    while (value >>= 1)
        ++bit;
    return bit;
}

// Scales with pixels and frame rate, and shrinks as the gop grows. For r = 3 on PAL, f = 25, gop =
// 50 and no input signal information, kMin is 196 and kMax 1120; pixels and divisors are both
// 101376, so the range rounds to 192 to 1024.
void EncodeLimits::bitRateRange(int r, int f, int gop, int64_t* lowest, int64_t* highest) const
{
    // Keeps the divisor at 1 or more; a gop above 149 is computed as 50, not as 149.
    const int64_t g = gop < 1 ? 1 : (gop > 149 ? 50 : gop);
    const int64_t kMin = (g + 6) * f * 7 / g;
    const int64_t kMax = (g + 6) * f * 40 / g;
    const bool input = hasInputSignalInfo();
    const int64_t pixels = pixelCount(r);
    int64_t dMin = 101376, dMax = 101376;
    // A value of -1 means the bound is computed; resolutions 18 and 20 set fixed bounds without
    // input signal information, and then frame rate and gop have no effect.
    int64_t fixedMin = -1, fixedMax = -1;
    switch (r) {
    case 0: dMin = dMax = 202752; break;
    case 3: dMin = input ? 28964 : 101376; break;
    case 4:
        dMin = input ? 7241 : 101376;
        dMax = input ? 33792 : 101376;
        break;
    case 17: dMin = dMax = input ? 152064 : 101376; break;
    case 18:
        if (input)
            dMin = dMax = 202752;
        else {
            fixedMin = 1024;
            fixedMax = 8192;
        }
        break;
    case 20:
        if (input) {
            dMin = 101376;
            dMax = 304128;
        } else {
            fixedMin = 512;
            fixedMax = 3072;
        }
        break;
    default: break;
    }
    *lowest = quantise(fixedMin >= 0 ? fixedMin : pixels * kMin / dMin);
    *highest = quantise(fixedMax >= 0 ? fixedMax : pixels * kMax / dMax);
}

} // namespace vistaconf
