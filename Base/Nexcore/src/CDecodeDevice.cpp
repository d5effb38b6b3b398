#include "CDecodeDevice.h"

#include <chrono>
#include <ctime>

CDecodeDevice::CDecodeDevice(Nexcore& owner) : CDevice(owner)
{
    start();
}

CDecodeDevice::~CDecodeDevice()
{
    // No expiry step may run while the blocks go. Every block still held is freed: the main
    // program copies a scene block inside its callback, so nobody reads one once the device
    // is gone, and a block left behind would be lost for good.
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    StopThread();
    m_pending.FreeAll();
}

void CDecodeDevice::AddPendingBlock(const PendingBlock& record)
{
    m_pending.Add(record);
    // Taken so that the worker is either before its check or already waiting.
    { std::lock_guard<std::mutex> lock(m_wakeMutex); }
    m_wake.notify_all();
}

int CDecodeDevice::WorkStep()
{
    // Everything expired goes in one wake-up, one block after the other in list order.
    while (m_pending.DropOneExpired(static_cast<int64_t>(std::time(nullptr)))) {
    }
    return 0;
}

void CDecodeDevice::run()
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    while (!m_stop.load()) {
        if (m_pending.Size() == 0) {
            m_wake.wait(lock, [this] { return m_stop.load() || m_pending.Size() > 0; });
            continue;
        }
        lock.unlock();
        WorkStep();
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_stop.load(); });
    }
}

int CDecodeDevice::Login(const DeviceLoginInfo& block, int* error)
{
    return LoginAs(DEVICE_CLASS_DECODER, block, error);
}

int CDecodeDevice::Logout(int* error)
{
    IDatarelay* relay = Relay();
    int localError = 0;
    if (relay)
        relay->LogoutDevice(LoginHandle(), error ? error : &localError);
    ClearInfo();
    return 0;
}

int CDecodeDevice::RefreshInfo()
{
    return ReadInfo(nullptr, false);
}

IDatarelay* CDecodeDevice::LoggedInRelay(int* handle) const
{
    *handle = LoginHandle();
    if (*handle < 1)
        return nullptr;
    return Relay();
}

int CDecodeDevice::DecodeDeviceSet(const void* table)
{
    int handle = 0;
    IDatarelay* relay = table ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecodeDeviceSet(handle, table) : -1;
}

int CDecodeDevice::DecodeDeviceAccount(const void* account)
{
    int handle = 0;
    IDatarelay* relay = account ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecodeDeviceAccount(handle, account) : -1;
}

int CDecodeDevice::QueryScene(int subCommand, int valueA, int valueB, void* block)
{
    IDatarelay* relay = Relay();
    return relay ? relay->DecoderQueryScene(LoginHandle(), subCommand, valueA, valueB, block) : -1;
}

int CDecodeDevice::SetSplit(int output, void* splitBlock)
{
    IDatarelay* relay = Relay();
    return relay ? relay->DecoderSetSplit(LoginHandle(), output, splitBlock) : -1;
}

int CDecodeDevice::PollingControl(int subCommand, int valueA, int valueB, void* list)
{
    IDatarelay* relay = Relay();
    return relay ? relay->DecoderPollingControl(LoginHandle(), subCommand, valueA, valueB, list) : -1;
}

int CDecodeDevice::EnableNode(intptr_t parameter, int value, int* out)
{
    int handle = 0;
    IDatarelay* relay = parameter ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderEnableNode(handle, parameter, value, out) : -1;
}

int CDecodeDevice::ModifyNode(int action, intptr_t parameter, char* text256)
{
    int handle = 0;
    IDatarelay* relay = text256 ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderModifyNode(handle, action, parameter, text256) : -1;
}

int CDecodeDevice::QueryNode(void* block)
{
    int handle = 0;
    IDatarelay* relay = block ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderQueryNode(handle, block) : -1;
}

int CDecodeDevice::QueryMonitorInfo(void* block)
{
    int handle = 0;
    IDatarelay* relay = block ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderQueryMonitorInfo(handle, block) : -1;
}

int CDecodeDevice::BlockCommand(void* block)
{
    int handle = 0;
    IDatarelay* relay = block ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderBlockCommand(handle, block) : -1;
}

int CDecodeDevice::TextCommand(const char* text, int value)
{
    int handle = 0;
    IDatarelay* relay = text ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderTextCommand(handle, text, value) : -1;
}

int CDecodeDevice::SetVirtualMatrix(int value, void* block)
{
    int handle = 0;
    IDatarelay* relay = block ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderSetVirtualMatrix(handle, value, block) : -1;
}

int CDecodeDevice::QueryVirtualMatrix(int value, void* block)
{
    int handle = 0;
    IDatarelay* relay = block ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderQueryVirtualMatrix(handle, value, block) : -1;
}

int CDecodeDevice::WindowControl(intptr_t parameter, const char* text, int* value)
{
    int handle = 0;
    IDatarelay* relay = text ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderWindowControl(handle, parameter, text, value) : -1;
}

int CDecodeDevice::WindowCommand(intptr_t parameter, const char* text, int value)
{
    int handle = 0;
    IDatarelay* relay = text ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderWindowCommand(handle, parameter, text, value) : -1;
}

int CDecodeDevice::SetWindowState(const char* text, int value)
{
    int handle = 0;
    IDatarelay* relay = text ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderSetWindowState(handle, text, value) : -1;
}

int CDecodeDevice::PlayChannel(int mode, int channel, intptr_t parameter, const char* text)
{
    int handle = 0;
    IDatarelay* relay = parameter && text ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderPlayChannel(handle, mode, channel, parameter, text) : -1;
}

int CDecodeDevice::ClearWindows(int mode, intptr_t parameter, const char* text)
{
    int handle = 0;
    IDatarelay* relay = parameter && text ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderClearWindows(handle, mode, parameter, text) : -1;
}

int CDecodeDevice::SendScene(int mode, int* value, intptr_t parameter, const char* text, int value2)
{
    int handle = 0;
    IDatarelay* relay = text ? LoggedInRelay(&handle) : nullptr;
    return relay ? relay->DecoderSendScene(handle, mode, value, parameter, text, value2) : -1;
}
