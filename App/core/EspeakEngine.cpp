#include "EspeakEngine.h"

#include <QDebug>

#include <espeak-ng/speak_lib.h>

#include <map>
#include <mutex>

namespace EspeakEngine {

namespace {

// Guards the user count and the start and end of espeak-ng.
std::mutex& lifeLock()
{
    static std::mutex lock;
    return lock;
}
int users = 0;
int sampleRate = 0;
bool started = false;

// The utterances under way, by the address espeak-ng hands back as user data. Guarded by
// routeLock; the callback looks an utterance up under it, so a cancelled one (removed
// here first) is never reached again.
std::mutex& routeLock()
{
    static std::mutex lock;
    return lock;
}
std::map<const Listener*, std::shared_ptr<Listener>>& active()
{
    static std::map<const Listener*, std::shared_ptr<Listener>> listeners;
    return listeners;
}

int synthCallback(short* wav, int count, espeak_EVENT* events)
{
    // Every event, the list terminator included, carries the utterance's user data.
    const auto* key = static_cast<const Listener*>(events ? events->user_data : nullptr);
    std::shared_ptr<Listener> listener;
    bool terminated = false;
    {
        std::lock_guard<std::mutex> lock(routeLock());
        auto it = active().find(key);
        if (it == active().end()) {
            return 1;  // cancelled: stop synthesising it
        }
        listener = it->second;
        for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
            if (e->type == espeakEVENT_MSG_TERMINATED) {
                terminated = true;
            }
        }
        if (terminated) {
            active().erase(it);
        }
    }
    if (wav && count > 0) {
        listener->samples(wav, count);
    }
    if (terminated) {
        listener->finished();
    }
    return 0;
}

}  // namespace

int acquire()
{
    std::lock_guard<std::mutex> lock(lifeLock());
    ++users;
    // Started once per process and never shut down: espeak-ng 1.51 cannot cancel
    // reliably after it has been terminated and started again.
    if (!started) {
        started = true;
        // Never let espeak-ng end the process when its data are missing.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_RETRIEVAL, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate > 0) {
            espeak_SetSynthCallback(synthCallback);
            if (espeak_SetVoiceByName("en") == EE_OK) {
                sampleRate = rate;
            } else {
                qDebug() << "speech: no English voice in the speech data";
            }
        } else {
            qDebug() << "speech: espeak-ng cannot start";
        }
    }
    return sampleRate;
}

void release()
{
    std::lock_guard<std::mutex> lock(lifeLock());
    if (users <= 0) {
        return;
    }
    // The last user leaves nothing under way.
    if (--users == 0 && sampleRate > 0) {
        cancelAll();
    }
}

bool speak(const QByteArray& utf8, std::shared_ptr<Listener> listener)
{
    if (!listener) {
        return false;
    }
    const Listener* key = listener.get();
    {
        std::lock_guard<std::mutex> lock(routeLock());
        active()[key] = listener;
    }
    // espeak-ng copies the given number of bytes, the terminating NUL included.
    const espeak_ERROR result =
        espeak_Synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, const_cast<Listener*>(key));
    if (result != EE_OK) {
        std::lock_guard<std::mutex> lock(routeLock());
        active().erase(key);
        return false;
    }
    return true;
}

void cancelAll()
{
    {
        std::lock_guard<std::mutex> lock(routeLock());
        active().clear();
    }
    // Not under routeLock: espeak_Cancel waits for the callback, which takes it.
    espeak_Cancel();
}

void setRate(int wordsPerMinute)
{
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
}

void setVolume(int percent)
{
    espeak_SetParameter(espeakVOLUME, percent, 0);
}

}  // namespace EspeakEngine
