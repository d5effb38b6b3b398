// The hik-family player library over the shared decoding core.
#include "hikplay.h"

#include <cstring>
#include <string>
#include <vector>

#include "port_table.h"

using playcore::Player;

namespace {

playcore::PortTable& ports() {
    static playcore::PortTable table(PLAYM4_MAX_PORTS);
    return table;
}

template <typename F>
int32_t onPort(int32_t port, F&& f) {
    std::shared_ptr<Player> p = ports().get(port);
    return p && f(*p) ? 1 : 0;
}

template <typename T, typename F>
T queryPort(int32_t port, T otherwise, F&& f) {
    std::shared_ptr<Player> p = ports().get(port);
    return p ? f(*p) : otherwise;
}

PLAYM4_FRAME_INFO frameInfo(const playcore::PictureInfo& i) {
    PLAYM4_FRAME_INFO f;
    f.nWidth = i.width;
    f.nHeight = i.height;
    f.nStamp = i.stamp;
    f.nType = i.type;
    f.nFrameRate = i.frameRate;
    f.dwFrameNum = static_cast<uint32_t>(i.frameNum);
    return f;
}

int32_t copySnapshot(int32_t port, bool jpeg, uint8_t* buffer, uint32_t size, uint32_t* written) {
    return onPort(port, [&](Player& p) {
        if (!written) return p.fail(playcore::kErrParam);
        std::vector<uint8_t> bytes;
        if (!p.snapshot(jpeg, &bytes)) return false;
        if (!buffer || bytes.size() > size) return p.fail(playcore::kErrMemory);
        std::memcpy(buffer, bytes.data(), bytes.size());
        *written = static_cast<uint32_t>(bytes.size());
        return true;
    });
}

}  // namespace

extern "C" {

int32_t PlayM4_GetPort(int32_t* nPort) {
    if (!nPort) return 0;
    const int port = ports().take();
    if (port < 0) return 0;
    *nPort = port;
    return 1;
}

int32_t PlayM4_FreePort(int32_t nPort) { return ports().release(nPort) ? 1 : 0; }

uint32_t PlayM4_GetLastError(int32_t nPort) { return ports().lastError(nPort); }

int32_t PlayM4_SetStreamOpenMode(int32_t nPort, uint32_t nMode) {
    return onPort(nPort, [&](Player& p) { return p.setStreamOpenMode(static_cast<int>(nMode)); });
}

int32_t PlayM4_OpenStream(int32_t nPort, const uint8_t* pFileHeadBuf, uint32_t nSize, uint32_t nBufPoolSize) {
    return onPort(nPort, [&](Player& p) {
        // This library always needs the stream's own header to open.
        if (!pFileHeadBuf || nSize != PLAYM4_STREAM_HEADER_SIZE) return p.fail(playcore::kErrStreamHeader);
        return p.openStream(pFileHeadBuf, nSize, nBufPoolSize);
    });
}

int32_t PlayM4_InputData(int32_t nPort, const uint8_t* pBuf, uint32_t nSize) {
    return onPort(nPort, [&](Player& p) { return p.inputData(pBuf, nSize); });
}

int32_t PlayM4_CloseStream(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.closeStream(); });
}

int32_t PlayM4_OpenFile(int32_t nPort, const char* sFileName) {
    return onPort(nPort, [&](Player& p) {
        if (!sFileName) return p.fail(playcore::kErrParam);
        return p.openFile(sFileName);
    });
}

int32_t PlayM4_CloseFile(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.closeFile(); });
}

int32_t PlayM4_SetDisplayBuf(int32_t nPort, uint32_t nNum) {
    return onPort(nPort, [&](Player& p) { return p.setDisplayBufferCount(nNum); });
}

int32_t PlayM4_Play(int32_t nPort, PLAYM4_HWND hWnd) {
    return onPort(nPort, [&](Player& p) { return p.play(hWnd); });
}
int32_t PlayM4_Stop(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.stop(); });
}
int32_t PlayM4_Pause(int32_t nPort, uint32_t nPause) {
    return onPort(nPort, [&](Player& p) { return p.pause(nPause != 0); });
}
int32_t PlayM4_Fast(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.fast(); });
}
int32_t PlayM4_Slow(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.slow(); });
}
int32_t PlayM4_OneByOne(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.stepForward(); });
}
int32_t PlayM4_OneByOneBack(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.stepBackward(); });
}
int32_t PlayM4_SetPlayPos(int32_t nPort, float fRelativePos) {
    return onPort(nPort, [&](Player& p) { return p.setPlayPos(fRelativePos); });
}
float PlayM4_GetPlayPos(int32_t nPort) {
    return queryPort(nPort, -1.0f, [](Player& p) { return p.playPos(); });
}
int32_t PlayM4_SetCurrentFrameNum(int32_t nPort, uint32_t nFrameNum) {
    return onPort(nPort, [&](Player& p) { return p.setCurrentFrame(nFrameNum); });
}
int32_t PlayM4_RefreshPlay(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.refresh(); });
}
int32_t PlayM4_RefreshPlayEx(int32_t nPort, uint32_t nRegionNum) {
    return onPort(nPort, [&](Player& p) {
        if (nRegionNum >= static_cast<uint32_t>(playcore::kMaxDisplayRegions)) return p.fail(playcore::kErrParam);
        return p.refresh();
    });
}

uint32_t PlayM4_GetBufferValue(int32_t nPort, uint32_t nBufType) {
    return queryPort(nPort, 0u, [&](Player& p) { return p.bufferValue(static_cast<int>(nBufType)); });
}
uint32_t PlayM4_GetSourceBufferRemain(int32_t nPort) {
    return queryPort(nPort, 0u, [](Player& p) { return p.sourceBufferRemain(); });
}
int32_t PlayM4_ResetSourceBuffer(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.resetSourceBuffer(); });
}
int32_t PlayM4_ResetBuffer(int32_t nPort, uint32_t nBufType) {
    return onPort(nPort, [&](Player& p) { return p.resetBuffer(static_cast<int>(nBufType)); });
}

int32_t PlayM4_PlaySound(int32_t nPort) { return ports().playSoundExclusive(nPort) ? 1 : 0; }
int32_t PlayM4_StopSound(void) {
    ports().stopSoundExclusive();
    return 1;
}
int32_t PlayM4_PlaySoundShare(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.setSound(false, true); });
}
int32_t PlayM4_StopSoundShare(int32_t nPort) {
    return onPort(nPort, [](Player& p) { return p.setSound(false, false); });
}
uint16_t PlayM4_GetVolume(int32_t nPort) {
    return queryPort(nPort, static_cast<uint16_t>(0), [](Player& p) { return static_cast<uint16_t>(p.volume()); });
}
int32_t PlayM4_SetVolume(int32_t nPort, uint16_t nVolume) {
    return onPort(nPort, [&](Player& p) { return p.setVolume(nVolume); });
}

int32_t PlayM4_SetColor(int32_t nPort, uint32_t nRegionNum, int32_t nBrightness, int32_t nContrast, int32_t nSaturation,
                        int32_t nHue) {
    return onPort(nPort, [&](Player& p) {
        playcore::Colour c;
        c.brightness = nBrightness;
        c.contrast = nContrast;
        c.saturation = nSaturation;
        c.hue = nHue;
        return p.setColour(static_cast<int>(nRegionNum), c);
    });
}
int32_t PlayM4_GetColor(int32_t nPort, uint32_t nRegionNum, int32_t* pBrightness, int32_t* pContrast,
                        int32_t* pSaturation, int32_t* pHue) {
    return onPort(nPort, [&](Player& p) {
        if (!pBrightness || !pContrast || !pSaturation || !pHue) return p.fail(playcore::kErrParam);
        playcore::Colour c;
        if (!p.colour(static_cast<int>(nRegionNum), &c)) return false;
        *pBrightness = c.brightness;
        *pContrast = c.contrast;
        *pSaturation = c.saturation;
        *pHue = c.hue;
        return true;
    });
}
int32_t PlayM4_SetDisplayRegion(int32_t nPort, uint32_t nRegionNum, const PLAYM4_RECT* pSrcRect, PLAYM4_HWND hDestWnd,
                                int32_t bEnable) {
    return onPort(nPort, [&](Player& p) {
        playcore::Rect r;
        if (pSrcRect) r = {pSrcRect->left, pSrcRect->top, pSrcRect->right, pSrcRect->bottom};
        return p.setDisplayRegion(static_cast<int>(nRegionNum), pSrcRect ? &r : nullptr, hDestWnd, bEnable != 0);
    });
}

int32_t PlayM4_GetPictureSize(int32_t nPort, int32_t* pWidth, int32_t* pHeight) {
    return onPort(nPort, [&](Player& p) { return p.pictureSize(pWidth, pHeight); });
}
int32_t PlayM4_GetBMP(int32_t nPort, uint8_t* pBitmap, uint32_t nBufSize, uint32_t* pBmpSize) {
    return copySnapshot(nPort, false, pBitmap, nBufSize, pBmpSize);
}
int32_t PlayM4_GetJPEG(int32_t nPort, uint8_t* pJpeg, uint32_t nBufSize, uint32_t* pJpegSize) {
    return copySnapshot(nPort, true, pJpeg, nBufSize, pJpegSize);
}

uint32_t PlayM4_GetPlayedTime(int32_t nPort) {
    return queryPort(nPort, 0u, [](Player& p) { return p.playedTimeSeconds(); });
}
uint32_t PlayM4_GetFileTime(int32_t nPort) {
    return queryPort(nPort, 0u, [](Player& p) { return p.fileTimeSeconds(); });
}
uint32_t PlayM4_GetPlayedFrames(int32_t nPort) {
    return queryPort(nPort, 0u, [](Player& p) { return p.playedFrames(); });
}
uint32_t PlayM4_GetFileTotalFrames(int32_t nPort) {
    return queryPort(nPort, 0u, [](Player& p) { return p.totalFrames(); });
}
uint32_t PlayM4_GetCurrentFrameNum(int32_t nPort) {
    return queryPort(nPort, 0u, [](Player& p) { return p.currentFrame(); });
}
uint32_t PlayM4_GetSpecialData(int32_t nPort) {
    return queryPort(nPort, 0u, [](Player& p) { return p.currentTimeWord(); });
}

int32_t PlayM4_SetDecCBStream(int32_t nPort, uint32_t nStream) {
    return onPort(nPort, [&](Player& p) { return p.setDecodeStreamKind(static_cast<int>(nStream)); });
}

int32_t PlayM4_SetDecCallBack(int32_t nPort, PLAYM4_DecCallBack fn) {
    return onPort(nPort, [&](Player& p) {
        if (!fn) {
            p.setDecodeCallback(nullptr);
            return true;
        }
        const int32_t port = nPort;
        p.setDecodeCallback([fn, port](const uint8_t* buf, int size, const playcore::PictureInfo& info) {
            const PLAYM4_FRAME_INFO f = frameInfo(info);
            fn(port, reinterpret_cast<const char*>(buf), size, &f);
        });
        return true;
    });
}

int32_t PlayM4_SetDisplayCallBackEx(int32_t nPort, PLAYM4_DisplayCallBackEx fn, intptr_t nUser) {
    return onPort(nPort, [&](Player& p) {
        if (!fn) {
            p.setDisplayCallback(nullptr);
            return true;
        }
        const int32_t port = nPort;
        p.setDisplayCallback([fn, port, nUser](const uint8_t* buf, int size, const playcore::PictureInfo& info) {
            PLAYM4_DISPLAY_INFO d;
            d.nPort = port;
            d.pBuf = reinterpret_cast<const char*>(buf);
            d.nBufLen = size;
            d.nWidth = info.width;
            d.nHeight = info.height;
            d.nStamp = info.stamp;
            d.nType = info.type;
            d.nUser = nUser;
            fn(&d);
        });
        return true;
    });
}

int32_t PlayM4_SetFileRefCallBack(int32_t nPort, PLAYM4_PortCallBack fn, intptr_t nUser) {
    return onPort(nPort, [&](Player& p) {
        const int32_t port = nPort;
        p.setFileIndexCallback(fn ? Player::PortEvent([fn, port, nUser] { fn(port, nUser); }) : nullptr);
        return true;
    });
}

int32_t PlayM4_SetFileEndCallback(int32_t nPort, PLAYM4_PortCallBack fn, intptr_t nUser) {
    return onPort(nPort, [&](Player& p) {
        const int32_t port = nPort;
        p.setFileEndCallback(fn ? Player::PortEvent([fn, port, nUser] { fn(port, nUser); }) : nullptr);
        return true;
    });
}

int32_t PlayM4_SetFileEndMsg(int32_t nPort, PLAYM4_HWND hWnd, uint32_t nMsg) {
    return onPort(nPort, [&](Player& p) { return p.setFileEndMessage(hWnd, nMsg); });
}

int32_t PlayM4_RegisterDrawFun(int32_t nPort, PLAYM4_DrawCallBack fn, intptr_t nUser) {
    return onPort(nPort, [&](Player& p) {
        const int32_t port = nPort;
        p.setDrawCallback(fn ? Player::DrawCallback([fn, port, nUser](uintptr_t window) { fn(port, window, nUser); })
                             : nullptr);
        return true;
    });
}

}  // extern "C"
