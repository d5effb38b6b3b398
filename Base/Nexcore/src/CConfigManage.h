// Process-wide library settings read by the players. Created on first use.
#pragma once

#include <atomic>

class CConfigManage {
public:
    static CConfigManage& Instance();

    // Whether the analytics overlays are drawn on video.
    void SetIvsEnable(bool enable) { m_ivsEnable.store(enable); }
    bool GetIvsEnable() const { return m_ivsEnable.load(); }

private:
    CConfigManage() = default;
    std::atomic<bool> m_ivsEnable{false};
};
