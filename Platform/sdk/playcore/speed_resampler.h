#pragma once
// Plays mono output-format samples a little faster or slower: libswresample at the output's
// own rate with its compensation, so that timed sound can follow its picture's clock without
// a drop or a gap when the sound card's clock and the pictures' run apart.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SwrContext;

namespace playcore {

class SpeedResampler {
public:
    SpeedResampler();
    ~SpeedResampler();
    SpeedResampler(const SpeedResampler&) = delete;
    SpeedResampler& operator=(const SpeedResampler&) = delete;

    // Whether the resampler could be set up; without it convert() copies the samples.
    bool ok() const { return context_ != nullptr; }
    // Forgets the samples it holds back (a new stream starts).
    void reset();
    // Converts `count` samples into *out (resized to what came out: about count + delta, the
    // resampler's filter holding a few samples back from one call to the next). delta > 0
    // plays them slower (more samples out), delta < 0 faster. Allocates only when *out has
    // less room than count + |delta| and a margin.
    void convert(const int16_t* in, size_t count, int delta, std::vector<int16_t>* out);
    // The room convert() needs in *out for `count` samples and a correction up to `delta`.
    static size_t room(size_t count, int delta);

private:
    SwrContext* context_ = nullptr;
};

}  // namespace playcore
