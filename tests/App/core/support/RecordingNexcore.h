/*
 * Sits between the facade and a real Nexcore object that it creates and owns. Calls are forwarded,
 * and on the way some are recorded and some are answered from values that a test scripted. The
 * test scripts and reads through the extra methods while the facade may be calling from other
 * threads, so the containers are shared under m_lock and simple switches are atomics. Where a call
 * can be answered by a script, the script is looked up first and the real object is asked only if
 * there is none, except in GetDeviceState, which asks it first.
 */
#pragma once

#include "CCommon.h"
#include "NexcoreApi.h"

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdio>

#include <atomic>
#include <cstring>
#include <vector>

// The real Nexcore object with a window on it: every posted record is kept (a copy), and
// the devices named online answer the facade's state check as online. Everything else goes
// to the real object unchanged.
class RecordingNexcore : public INexcore
{
public:
    RecordingNexcore()
        : m_inner(CreateNexcore())
    {
    }
    ~RecordingNexcore() override { DestroyNexcore(m_inner); }

    // One PostMsg call as it arrived. The thread pointer identifies the caller and is meant for
    // comparison, because the thread may have ended by the time a test looks at it.
    struct Post
    {
        Dorv_Proto_t record;
        int sync;
        QThread* thread;
    };

    // Returns a copy taken under the lock, so a test can walk through it while other threads go on
    // posting.
    std::vector<Post> posts()
    {
        QMutexLocker lock(&m_lock);
        return m_posts;
    }
    void clearPosts()
    {
        QMutexLocker lock(&m_lock);
        // Forgets the posts only; the recorded sound, volume, cloud and channel calls stay.
        m_posts.clear();
    }
    void setOnline(int deviceId, bool online)
    {
        QMutexLocker lock(&m_lock);
        if (online) {
            // Ids are kept as decimal text because GetDeviceState receives text: device 12 matches
            // "12" but not "012".
            m_online.insert(QString::number(deviceId));
        } else {
            // Taking a device out does not force it offline; it gets the real object's answer
            // again.
            m_online.remove(QString::number(deviceId));
        }
    }
    // The channel (device id, channel from 0, stream type) reports this live-view count
    // instead of the real one.
    void setChannelLive(int deviceId, int channel, int streamType, int live)
    {
        QMutexLocker lock(&m_lock);
        // Replaces an earlier count for the same channel. If setChannelState was also used for
        // that channel, its four states win.
        m_channelLive[channelKey(deviceId, channel, streamType)] = live;
    }
    // The channel (device id, channel from 0, stream type) reports these four states
    // instead of the real ones.
    void setChannelState(int deviceId, int channel, int streamType, int live, int playback, int recording, int talk)
    {
        QMutexLocker lock(&m_lock);
        // GetChannelState reads these back by position, so the order live, playback, recording,
        // talk must stay the same in both places.
        m_channelStates[channelKey(deviceId, channel, streamType)] = {live, playback, recording, talk};
    }
    // The sound channel the facade is told of (holds 0: none holds the sound).
    void setSoundChannel(int holds, int kind, int deviceId, int channel, NexWindowHandle window)
    {
        QMutexLocker lock(&m_lock);
        // Once set, the real object is no longer asked about the sound channel, even when holds is
        // 0. This script also takes precedence over scriptSoundChannel.
        m_soundScripted = true;
        m_sound = {holds, kind, deviceId, channel, window};
    }
    // The arguments of one GetChannelState call, kept whether the answer was then scripted or
    // real.
    struct ChannelStateQuery
    {
        QString devId;
        int channel;
        int streamType;
    };
    std::vector<ChannelStateQuery> channelStateQueries()
    {
        QMutexLocker lock(&m_lock);
        return m_channelQueries;
    }
    // The cloud account login and logout answer these instead of the transport.
    void scriptCloudAccount(int loginResult, int logoutResult)
    {
        QMutexLocker lock(&m_lock);
        // Both results are switched on together, so a test that scripts the login also decides the
        // logout. The calls are still written to the cloud call list.
        m_cloudScripted = true;
        m_cloudLoginResult = loginResult;
        m_cloudLogoutResult = logoutResult;
    }
    // The cloud calls in order as plain text, such as "logout 7" for handle 7; a login entry holds
    // the account and then the password, separated by spaces.
    QStringList cloudCalls()
    {
        QMutexLocker lock(&m_lock);
        return m_cloudCalls;
    }
    // Posts return this instead of the real result when set (a failing post).
    void failPosts(bool fail) { m_failPosts = fail; }
    // Posts are kept but never reach Nexcore: no reply will ever come.
    void swallowPosts(bool swallow) { m_swallowPosts = swallow; }

    int Init(NexcoreNoticeCallback callback, void* user) override { return m_inner->Init(callback, user); }
    int SetStoragePaths(const char* alarmPicturePath, const char* alarmVideoPath, const char* faceComparePath) override
    {
        // The paths arrive as UTF-8 and are kept decoded for comparison; the real object still
        // receives the original pointers.
        storagePaths = QStringList{QString::fromUtf8(alarmPicturePath), QString::fromUtf8(alarmVideoPath),
                        QString::fromUtf8(faceComparePath)};
        return m_inner->SetStoragePaths(alarmPicturePath, alarmVideoPath, faceComparePath);
    }
    int InitSpaceSize(int policy, int64_t videoKeepSize, int64_t pictureKeepSize) override
    {
        spacePolicy = policy;
        spaceVideo = videoKeepSize;
        spacePicture = pictureKeepSize;
        return m_inner->InitSpaceSize(policy, videoKeepSize, pictureKeepSize);
    }
    QStringList storagePaths;
    // The -1 values last until InitSpaceSize is called, which lets a test tell a missing call from
    // one that passed 0.
    int spacePolicy = -1;
    int64_t spaceVideo = -1;
    int64_t spacePicture = -1;
    // Records first and decides afterwards, so a post that is made to fail or is swallowed still
    // shows up in posts(). If both switches are on, failing wins and the caller gets -1.
    int PostMsg(const Dorv_Proto_t* record, int sync) override
    {
        {
            QMutexLocker lock(&m_lock);
            Post post;
            // The caller's record need not outlive the call, so its bytes are copied. An address
            // inside the record would be copied as an address, not followed.
            std::memcpy(&post.record, record, sizeof post.record);
            post.sync = sync;
            post.thread = QThread::currentThread();
            m_posts.push_back(post);
        }
        if (m_failPosts) {
            return -1;
        }
        if (m_swallowPosts) {
            return 0;
        }
        // The lock was released at the end of the block above. It is not recursive, so a notice
        // handler that came back into this object on the same thread would otherwise block
        // forever.
        return m_inner->PostMsg(record, sync);
    }
    // Asks the real object first so that the other four outputs hold whatever it reports, then
    // overrides only the online value for devices named by setOnline. The override also turns a
    // failing result into 0, since the real object may not know the device.
    int GetDeviceState(const char* devId, int* online, int* live, int* playback, int* recording, int* talk) override
    {
        const int result = m_inner->GetDeviceState(devId, online, live, playback, recording, talk);
        QMutexLocker lock(&m_lock);
        if (m_online.contains(QString::fromUtf8(devId))) {
            *online = 1;
            return 0;
        }
        return result;
    }
    int Uninit() override { return m_inner->Uninit(); }
    int SetCallbackA(NexcoreDrawCallback callback, void* user) override { return m_inner->SetCallbackA(callback, user); }
    int SetCallbackB(NexcoreAuxCallback callback, void* user) override { return m_inner->SetCallbackB(callback, user); }
    int SetRealplayColor(const char* devId, int channel, int brightness, int contrast, int saturation, int hue) override { return m_inner->SetRealplayColor(devId, channel, brightness, contrast, saturation, hue); }
    int GetRealplayColor(const char* devId, int channel, int* brightness, int* contrast, int* saturation, int* hue) override { return m_inner->GetRealplayColor(devId, channel, brightness, contrast, saturation, hue); }
    int OpenSound(const char* devId, int channel, NexWindowHandle window) override
    {
        {
            QMutexLocker lock(&m_lock);
            // A null device id is recorded as an empty string, so the request still counts and
            // keeps its place in the order. The real object gets the pointer as it came.
            m_openSoundDevices << QString::fromLatin1(devId ? devId : "");
        }
        return m_inner->OpenSound(devId, channel, window);
    }
    // The device ids that sound was asked of, in order.
    QStringList openSoundDevices()
    {
        QMutexLocker lock(&m_lock);
        return m_openSoundDevices;
    }
    // Times a local file player reports (time played, file length); -1 asks the real one.
    void scriptFileTimes(int played, int length)
    {
        // The two times are independent: (30, -1) scripts the time played and leaves the length to
        // the real object. A value of 0 counts as scripted.
        m_filePlayed = played;
        m_fileLength = length;
    }
    int CloseSound() override
    {
        // Counts the request whatever the real object answers, and still passes it on so that its
        // sound state follows.
        ++m_closeSoundCalls;
        return m_inner->CloseSound();
    }
    int closeSoundCalls() const { return m_closeSoundCalls; }
    int SetVolume(const char* devId, int channel, NexWindowHandle window, int volume) override
    {
        {
            QMutexLocker lock(&m_lock);
            // Volume 80 for channel 0 of device 12 in window 500 becomes "12/0/500/80". A null
            // device leaves the first part empty, giving "/0/500/80".
            m_volumeRequests << QStringLiteral("%1/%2/%3/%4").arg(QString::fromLatin1(devId ? devId : "")).arg(channel)
                                    .arg(static_cast<qlonglong>(window)).arg(volume);
        }
        return m_inner->SetVolume(devId, channel, window, volume);
    }
    // The volume requests that reached Nexcore, each "device/channel/window/volume".
    QStringList volumeRequests()
    {
        QMutexLocker lock(&m_lock);
        return m_volumeRequests;
    }
    int GetVolume(const char* devId, int channel, NexWindowHandle window, int* volume) override { return m_inner->GetVolume(devId, channel, window, volume); }
    int FastPlayback(NexWindowHandle window) override { return m_inner->FastPlayback(window); }
    int SlowPlayback(NexWindowHandle window) override { return m_inner->SlowPlayback(window); }
    int NormalPlayback(NexWindowHandle window) override { return m_inner->NormalPlayback(window); }
    int StepPlayback(NexWindowHandle window, int direction) override { return m_inner->StepPlayback(window, direction); }
    int GetPlaybackSpeed(NexWindowHandle window) override { return m_inner->GetPlaybackSpeed(window); }
    int OpenPlayFile(int manufactory, const char* path, NexWindowHandle window) override { return m_inner->OpenPlayFile(manufactory, path, window); }
    int ClosePlayFile(NexWindowHandle window) override { return m_inner->ClosePlayFile(window); }
    int PausePlayFile(NexWindowHandle window) override { return m_inner->PausePlayFile(window); }
    int FastPlayFile(NexWindowHandle window) override { return m_inner->FastPlayFile(window); }
    int SlowPlayFile(NexWindowHandle window) override { return m_inner->SlowPlayFile(window); }
    int NormalPlayFile(NexWindowHandle window) override { return m_inner->NormalPlayFile(window); }
    int StepPlayFile(NexWindowHandle window, int direction) override { return m_inner->StepPlayFile(window, direction); }
    // Looks for an answer in three steps: the four scripted states, then the scripted live count,
    // then the real object. The query is recorded before any of them.
    int GetChannelState(const char* devId, int channel, int streamType, int* live, int* playback, int* recording, int* talk) override
    {
        {
            QMutexLocker lock(&m_lock);
            m_channelQueries.push_back({QString::fromUtf8(devId), channel, streamType});
            // The text id is turned into a number to build the same key as the setters. Text that
            // is not a number becomes 0 and so would match a script for device 0.
            const auto states = m_channelStates.find(channelKey(QString::fromUtf8(devId).toInt(), channel, streamType));
            if (states != m_channelStates.end()) {
                *live = states.value()[0];
                *playback = states.value()[1];
                *recording = states.value()[2];
                *talk = states.value()[3];
                return 0;
            }
            // A live count alone writes only the live output; playback, recording and talk keep
            // the values the caller put in them.
            const auto scripted = m_channelLive.find(channelKey(QString::fromUtf8(devId).toInt(), channel, streamType));
            if (scripted != m_channelLive.end()) {
                *live = scripted.value();
                return 0;
            }
        }
        return m_inner->GetChannelState(devId, channel, streamType, live, playback, recording, talk);
    }
    int GetPlayStatus(int kind, intptr_t handle, int* out1, int* out2, int* out3, int* out4, int* out5, int* out6) override
    {
        {
            QMutexLocker lock(&m_lock);
            // The window handle alone selects the script; the kind argument plays no part and
            // matters only when the call is forwarded.
            const auto scripted = m_playStatus.find(handle);
            if (scripted != m_playStatus.end()) {
                // Gathers the separate output pointers so that word i of the script goes to output
                // i + 1. All six must be valid.
                int* out[6] = {out1, out2, out3, out4, out5, out6};
                for (int i = 0; i < 6; ++i)
                    *out[i] = scripted.value()[i];
                return 0;
            }
        }
        return m_inner->GetPlayStatus(kind, handle, out1, out2, out3, out4, out5, out6);
    }
    // The player of a window answers these six status words (the sixth: its stream type).
    void scriptPlayStatus(intptr_t handle, const QVector<int>& words)
    {
        QMutexLocker lock(&m_lock);
        // The list needs at least six entries, because GetPlayStatus reads positions 0 to 5
        // without checking its length.
        m_playStatus[handle] = words;
    }
    // Every window's stream reports this type and rate (bytes per second) and this picture size.
    void scriptStream(int streamType, int flux, int width, int height)
    {
        QMutexLocker lock(&m_lock);
        m_streamScripted = true;
        // One list serves two calls: GetStreamFlux reads positions 0 and 1, GetPictureSize
        // positions 2 and 3. Changing the order here means changing both.
        m_stream = {streamType, flux, width, height};
    }
    // Two scripts can answer, and the one from setSoundChannel is tried first. The one from
    // scriptSoundChannel is tried next, and without either the real object answers.
    int GetSoundChannel(int* a, int* b, int* c, char* devId, int* channel, NexWindowHandle* window, int* streamType) override
    {
        {
            QMutexLocker lock(&m_lock);
            if (m_soundScripted) {
                // Nexcore's layout: the kind of play first, the holding flag third (the
                // second is a voice talk's).
                *a = m_sound.holds ? m_sound.kind : 0;
                *b = 0;
                *c = m_sound.holds ? 1 : 0;
                // The longest int, with its sign and the ending zero, takes 12 bytes, so any
                // device id fits in the 16.
                std::snprintf(devId, 16, "%d", m_sound.deviceId);
                *channel = m_sound.channel;
                *window = m_sound.window;
                *streamType = 0;
                // With nobody holding the sound the result is -1 and the kind and flag are 0,
                // though the device, channel and window are still written.
                return m_sound.holds ? 0 : -1;
            }
        }
        if (!m_soundChannelScripted) {
            return m_inner->GetSoundChannel(a, b, c, devId, channel, window, streamType);
        }
        // As Nexcore answers: the device text and channel are written only for a live or
        // playback sound, not for a voice talk or a failure.
        if (m_soundChannel >= 0) {
            // Copies at most 63 bytes and pads a shorter text with zeros up to that length, so the
            // caller's buffer must have room for all 63.
            std::strncpy(devId, m_soundDevice.constData(), 63);
            *channel = m_soundChannel;
        }
        // The scripted result is returned independently of the channel, so a test can pair success
        // with outputs that were never written, as for a voice talk.
        return m_soundResult;
    }
    // GetSoundChannel answers `result`; a channel of -1 leaves the device and channel unwritten.
    void scriptSoundChannel(int result, const QByteArray& device, int channel)
    {
        m_soundChannelScripted = true;
        m_soundResult = result;
        m_soundDevice = device;
        // Any channel from 0 up makes GetSoundChannel write both the device and the channel; a
        // negative one leaves both alone.
        m_soundChannel = channel;
    }
    int GetPictureSize(NexWindowHandle window, int* kind, int* width, int* height) override
    {
        {
            QMutexLocker lock(&m_lock);
            if (m_streamScripted) {
                *width = m_stream[2];
                *height = m_stream[3];
                // The kind output is not written for a scripted stream; only the width and height
                // are.
                return 0;
            }
        }
        return m_inner->GetPictureSize(window, kind, width, height);
    }
    int GetStreamFlux(NexWindowHandle window, const char* devId, int channel, int* streamType, int* flux) override
    {
        {
            QMutexLocker lock(&m_lock);
            if (m_streamScripted) {
                *streamType = m_stream[0];
                *flux = m_stream[1];
                // The same type and rate are given for any window, device and channel, since none
                // of the three is looked at before the scripted answer.
                return 0;
            }
        }
        return m_inner->GetStreamFlux(window, devId, channel, streamType, flux);
    }
    // A working feature service: Nop answers `words`, and ValidateArgs answers `result`,
    // filling the output buffer's `words` values with `fill` when the result is 1.
    void scriptFeature(int words, int result, int32_t fill)
    {
        m_featureScripted = true;
        m_featureWords = words;
        // Only a result of 1 leads to the output buffer being filled; with any other value
        // ValidateArgs returns it and leaves the buffer as it was.
        m_featureResult = result;
        m_featureFill = fill;
    }
    int featureCalls() const { return m_featureCalls; }
    // The scripted word count tells the caller how large an output buffer ValidateArgs will fill,
    // so both take it from the same field.
    int Nop() override { return m_featureScripted ? m_featureWords.load() : m_inner->Nop(); }
    int ValidateArgs(intptr_t a1, intptr_t a2, int a3, int a4, int a5, int a6, int a7, intptr_t a8) override
    {
        if (!m_featureScripted)
            return m_inner->ValidateArgs(a1, a2, a3, a4, a5, a6, a7, a8);
        // Counts scripted calls only; those forwarded to the real object are not included.
        ++m_featureCalls;
        if (m_featureResult == 1 && a8 != 0) {
            // The last argument carries the buffer's address as an integer, with 0 meaning no
            // buffer. After scriptFeature(4, 1, 7) four values of 7 are written, so the buffer
            // must hold at least four 32-bit integers.
            auto* out = reinterpret_cast<int32_t*>(a8);
            for (int i = 0; i < m_featureWords; ++i)
                out[i] = m_featureFill;
        }
        return m_featureResult;
    }
    int RelayPassThrough34(intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->RelayPassThrough34(a, b, c, d); }
    int RelayPassThrough35(intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->RelayPassThrough35(a, b, c, d); }
    int RelayPassThrough36(intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->RelayPassThrough36(a, b, c, d); }
    int DecodeDeviceSet(const char* devId, const void* value) override { return m_inner->DecodeDeviceSet(devId, value); }
    int DecodeDeviceAccount(const char* devId, const void* account) override { return m_inner->DecodeDeviceAccount(devId, account); }
    bool SetPlayFilePos(NexWindowHandle window, float position) override { return m_inner->SetPlayFilePos(window, position); }
    float GetPlayFilePos(NexWindowHandle window) override { return m_inner->GetPlayFilePos(window); }
    int GetPlayFileTime(NexWindowHandle window) override
    {
        // Any value from 0 up is the scripted answer and is given for every window; a negative one
        // asks the real object.
        return m_filePlayed >= 0 ? m_filePlayed.load() : m_inner->GetPlayFileTime(window);
    }
    int GetPlayFileTotalTime(NexWindowHandle window) override
    {
        return m_fileLength >= 0 ? m_fileLength.load() : m_inner->GetPlayFileTotalTime(window);
    }
    int SetPlayFileParam(NexWindowHandle window, int value) override { return m_inner->SetPlayFileParam(window, value); }
    int SetAlarmVideoLocalAbility(const char* devId, int value) override { return m_inner->SetAlarmVideoLocalAbility(devId, value); }
    int PauseAlarmVideo(const char* devId, int channel, int* value) override { return m_inner->PauseAlarmVideo(devId, channel, value); }
    int DeviceRelayCall46(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall46(devId, a, b, c, d); }
    int GetFaceLibs(const char* devId, void* libs, int capacity, int* count, int timeoutMs) override { return m_inner->GetFaceLibs(devId, libs, capacity, count, timeoutMs); }
    int DeviceRelayCall48(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall48(devId, a, b, c, d); }
    int DeviceRelayCall49(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall49(devId, a, b, c, d); }
    int AddFacePerson(const char* devId, const char* libraryId, const void* person, char* personIdOut, int personIdSize) override { return m_inner->AddFacePerson(devId, libraryId, person, personIdOut, personIdSize); }
    int ModifyFacePerson(const char* devId, const char* libraryId, const void* person) override { return m_inner->ModifyFacePerson(devId, libraryId, person); }
    int DeviceRelayCall52(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall52(devId, a, b, c, d); }
    int QueryFacePersons(const char* devId, const void* condition, void* persons, int capacity, int* count) override { return m_inner->QueryFacePersons(devId, condition, persons, capacity, count); }
    int AddFacePicture(const char* devId, const char* personId, const char* data, int length, void* pictureOut, int timeoutMs) override { return m_inner->AddFacePicture(devId, personId, data, length, pictureOut, timeoutMs); }
    int DownloadFacePicture(const char* devId, const void* picture, char* path, int pathLength, int* size) override { return m_inner->DownloadFacePicture(devId, picture, path, pathLength, size); }
    int DeleteFacePicture(const char* devId, const void* picture) override { return m_inner->DeleteFacePicture(devId, picture); }
    int DeviceRelayCall57(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall57(devId, a, b, c, d); }
    int DeviceRelayCall58(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall58(devId, a, b, c, d); }
    int DeviceRelayCall59(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall59(devId, a, b, c, d); }
    int DeviceRelayCall60(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall60(devId, a, b, c, d); }
    int DeviceRelayCall61(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall61(devId, a, b, c, d); }
    int DeviceRelayCall62(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall62(devId, a, b, c, d); }
    int SearchFaceRecords(const char* devId, void* condition, void* results, int maxCount, int* count) override { return m_inner->SearchFaceRecords(devId, condition, results, maxCount, count); }
    int DownloadEventPicture(const char* path, int pathLength, void* regions, int regionCount, int reserved) override { return m_inner->DownloadEventPicture(path, pathLength, regions, regionCount, reserved); }
    int DeviceRelayCall65(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall65(devId, a, b, c, d); }
    int GetChannelStreamInfo(const char* devId, int channel, int kind, int* data) override { return m_inner->GetChannelStreamInfo(devId, channel, kind, data); }
    int SetIvsEnable(int enable) override { return m_inner->SetIvsEnable(enable); }
    int LoginCloudAccount(const char* account, const char* password) override
    {
        {
            QMutexLocker lock(&m_lock);
            // Written down before the script is checked, so the list shows logins answered by the
            // script as well as those that went through to the real object.
            m_cloudCalls.append(QStringLiteral("login %1 %2").arg(QString::fromUtf8(account), QString::fromUtf8(password)));
            if (m_cloudScripted) {
                return m_cloudLoginResult;
            }
        }
        return m_inner->LoginCloudAccount(account, password);
    }
    int LogoutCloudAccount(int accountHandle) override
    {
        {
            QMutexLocker lock(&m_lock);
            // The handle is logged as passed, which lets a test check that the facade logs out
            // with the handle its login returned.
            m_cloudCalls.append(QStringLiteral("logout %1").arg(accountHandle));
            if (m_cloudScripted) {
                return m_cloudLogoutResult;
            }
        }
        return m_inner->LogoutCloudAccount(accountHandle);
    }
    int DeviceRelayCall70(const char* devId, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override { return m_inner->DeviceRelayCall70(devId, a, b, c, d); }

private:
    // Builds the key shared by the channel scripts and their lookup, for example "12/0/1" for
    // device 12, channel 0, stream type 1. The slashes keep device 1, channel 23 apart from device
    // 12, channel 3.
    static QString channelKey(int deviceId, int channel, int streamType)
    {
        return QStringLiteral("%1/%2/%3").arg(deviceId).arg(channel).arg(streamType);
    }

    // Created in the constructor and destroyed in the destructor through the matching library
    // call, not with delete.
    INexcore* m_inner;
    QMap<QString, int> m_channelLive;
    QMap<QString, QVector<int>> m_channelStates;
    QMap<intptr_t, QVector<int>> m_playStatus;
    bool m_streamScripted = false;
    // Empty until scriptStream fills it, so it may be indexed only after m_streamScripted has been
    // checked.
    QVector<int> m_stream;
    // The answer given by setSoundChannel. Its members are listed in the order of that method's
    // arguments, which the braced assignment there relies on.
    struct Sound
    {
        int holds = 0, kind = 0, deviceId = 0, channel = 0;
        NexWindowHandle window = 0;
    };
    bool m_soundScripted = false;
    std::atomic<int> m_closeSoundCalls{0};
    QStringList m_openSoundDevices;
    QStringList m_volumeRequests;
    // The -1 here and in the file length means not scripted, so a new recorder asks the real
    // object for both times.
    std::atomic<int> m_filePlayed{-1};
    std::atomic<int> m_fileLength{-1};
    Sound m_sound;
    std::vector<ChannelStateQuery> m_channelQueries;
    bool m_cloudScripted = false;
    int m_cloudLoginResult = 0;
    int m_cloudLogoutResult = 0;
    QStringList m_cloudCalls;
    // Guards the recorded lists and the scripted maps. Methods that hold it must not call another
    // method of this class that takes it, as a second lock on the same thread would never succeed.
    QMutex m_lock;
    std::vector<Post> m_posts;
    QSet<QString> m_online;
    bool m_soundChannelScripted = false;
    int m_soundResult = 0;
    QByteArray m_soundDevice;
    int m_soundChannel = -1;
    // The switches and numbers from here on are atomics because PostMsg, Nop and ValidateArgs read
    // them without taking the lock, possibly on another thread than the test's.
    std::atomic<bool> m_failPosts{false};
    std::atomic<bool> m_swallowPosts{false};
    std::atomic<bool> m_featureScripted{false};
    std::atomic<int> m_featureWords{0};
    std::atomic<int> m_featureResult{0};
    std::atomic<int32_t> m_featureFill{0};
    std::atomic<int> m_featureCalls{0};
};
