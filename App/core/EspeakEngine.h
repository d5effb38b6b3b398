#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

// espeak-ng is one synthesiser per process: this starts it for the first speech object
// and routes its audio and its end-of-message events to the utterance
// they belong to. Synthesis is asynchronous, on espeak-ng's own thread.
namespace EspeakEngine {

// What one utterance receives, on espeak-ng's thread.
class Listener
{
public:
    virtual ~Listener() = default;
    virtual void samples(const int16_t* data, int count) = 0;
    // The utterance has been synthesised completely (called once).
    virtual void finished() = 0;
};

// Starts espeak-ng for one more user; the sample rate in Hz, or 0 when no voice can be
// loaded (no speech data on this machine).
int acquire();
// Ends one user; the last one stops what is still being synthesised.
void release();

// Queues an utterance (UTF-8). False when espeak-ng refused it.
bool speak(const QByteArray& utf8, std::shared_ptr<Listener> listener);
// Stops the current and the queued utterances; their listeners hear nothing more, not
// even finished(). Returns when synthesis has stopped.
void cancelAll();

void setRate(int wordsPerMinute);
void setVolume(int percent);

}  // namespace EspeakEngine
