// The media-player manager as Nexcore's player wrapper sees it: four exports and the
// IDorvMPlayer object. A player is addressed by a port taken with GetPort.
//
// Results: operations marked "nonzero = done" report success with a nonzero value; GetPort
// returns a port >= 0 or a negative value. An operation the manager does not carry out yet
// answers as a failure (0, or -1 where the result is a port or a value).
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define DORVMPLAYER_API extern "C" __attribute__((visibility("default")))
#else
#define DORVMPLAYER_API extern "C"
#endif

// A native window handle (the X11 window id), pointer-sized.
typedef intptr_t DorvWindowHandle;

// Rectangle of a display region, passed by value.
struct DorvRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Draw hook: (port, drawing context, user value).
typedef void (*DorvDrawCallback)(int port, void* drawingContext, void* user);
// File events A and B of a file player: (port, user value).
typedef void (*DorvFileEventCallback)(int port, void* user);
// Captured microphone audio: (data, length, user value).
typedef void (*DorvAudioCaptureCallback)(const void* data, int length, void* user);

class IDorvMPlayer {
public:
    virtual ~IDorvMPlayer() = default;

    // Nonzero = ready; Nexcore refuses to start when it is 0.
    virtual int Init() { return 0; }
    virtual int Uninit() { return 0; }

    virtual int GetPort(int /*playerKind*/, int /*reserved1*/, int /*reserved2*/, int /*reserved3*/) { return -1; }
    virtual void FreePort(int /*port*/) {}
    virtual int OpenStream(int /*port*/, int /*openMode*/, int /*bufferBytes*/, int /*streamFlags*/) { return 0; }
    virtual void CloseStream(int /*port*/) {}
    virtual int OpenFile(int /*port*/, const char* /*path*/, DorvFileEventCallback /*eventA*/, void* /*userA*/,
                         DorvFileEventCallback /*eventB*/, void* /*userB*/) { return 0; }
    virtual void CloseFile(int /*port*/) {}
    // The player copies the data before returning.
    virtual int InputData(int /*port*/, const void* /*data*/, int /*dataKind*/, int /*length*/) { return 0; }
    virtual int Play(int /*port*/, DorvWindowHandle /*window*/, int /*reserved*/) { return 0; }
    virtual void Stop(int /*port*/) {}
    virtual int Fast(int /*port*/, int* /*speedStep*/) { return 0; }
    virtual int Slow(int /*port*/, int* /*speedStep*/) { return 0; }
    virtual void Pause(int /*port*/, int /*pause*/) {}
    virtual int SetPlayPos(int /*port*/, float /*position*/) { return 0; }
    virtual float GetPlayPos(int /*port*/) { return -1.0f; }
    virtual void PlayOneFrame(int /*port*/) {}
    virtual void ClearStream(int /*port*/) {}
    virtual int OpenSound(int /*port*/) { return 0; }
    virtual int CloseSound(int /*port*/) { return 0; }
    virtual void OpenTalkSound(int /*port*/) {}
    virtual void CloseTalkSound(int /*port*/) {}
    virtual int CapturePicture(int /*port*/, const char* /*path*/, int /*format*/) { return 0; }
    virtual void GetColor(int /*port*/, int* /*brightness*/, int* /*contrast*/, int* /*saturation*/, int* /*hue*/) {}
    // Each value 0..128.
    virtual void SetColor(int /*port*/, int /*brightness*/, int /*contrast*/, int /*saturation*/, int /*hue*/) {}
    // Volume in the low 16 bits, 0..65535.
    virtual int GetVolume(int /*port*/) { return 0; }
    // 0 = done.
    virtual int SetVolume(int /*port*/, int /*volume*/) { return -1; }
    virtual void SetDisplayRegion(int /*port*/, int /*region*/, DorvRect /*rect*/, unsigned char /*enable*/) {}
    // Both > 0 = known.
    virtual void GetPictureSize(int /*port*/, int* /*width*/, int* /*height*/) {}
    virtual int GetFileTotalTime(int /*port*/) { return -1; }
    // Absolute time of the picture being shown.
    virtual int64_t GetCurrentTime(int /*port*/) { return 0; }
    virtual int GetPlayedTime(int /*port*/) { return -1; }
    // Microphone: mono PCM (8 bits unsigned or 16 bits signed) at the sample rate, delivered in
    // whole blocks of bytesPerBlock on the manager's audio thread. Nonzero = capturing; a
    // second start while capturing is refused. Stop: nonzero = stopped; no callback runs
    // once it has returned.
    virtual int StartAudioCapture(DorvAudioCaptureCallback /*callback*/, int /*bitsPerSample*/, int /*sampleRate*/,
                                  int /*bytesPerBlock*/, int /*reserved*/, void* /*user*/) { return 0; }
    virtual int StopAudioCapture() { return 0; }
    virtual void SetDrawCallback(int /*port*/, DorvDrawCallback /*callback*/, void* /*user*/) {}
    virtual void SetIvsShow(int /*port*/, int /*overlayKind*/, int /*show*/) {}
};

DORVMPLAYER_API int InitDorvMPlayer();
// The manager's object; null when it cannot be created.
DORVMPLAYER_API IDorvMPlayer* CreateDorvMPlayer();
// Null is ignored.
DORVMPLAYER_API int DestroyDorvMPlayer(IDorvMPlayer* player);
DORVMPLAYER_API int UninitDorvMPlayer();
