// A decoder (TV-wall controller or sub-station): class 2. Every decoder operation goes to the
// transport under the login handle; the guarded ones refuse (-1) a null pointer, a zero value
// or a device without a login handle before the transport sees them. Scene-query result blocks
// handed out by address are kept here and freed on the device's own thread.
#pragma once

#include "CDevice.h"
#include "PendingBlocks.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CDecodeDevice : public CDevice {
public:
    explicit CDecodeDevice(Nexcore& owner);
    ~CDecodeDevice() override;

    int Login(const DeviceLoginInfo& block, int* error) override;
    int Logout(int* error) override;
    int RefreshInfo() override;
    int DecodeDeviceSet(const void* table) override;
    int DecodeDeviceAccount(const void* account) override;

    // No guard: the transport answers for itself.
    int QueryScene(int subCommand, int valueA, int valueB, void* block);
    int SetSplit(int output, void* splitBlock);
    int PollingControl(int subCommand, int valueA, int valueB, void* list);
    // Guarded.
    int EnableNode(intptr_t parameter, int value, int* out);
    int ModifyNode(int action, intptr_t parameter, char* text256);
    int QueryNode(void* block);
    int QueryMonitorInfo(void* block);
    int BlockCommand(void* block);
    int TextCommand(const char* text, int value);
    int SetVirtualMatrix(int value, void* block);
    int QueryVirtualMatrix(int value, void* block);
    int WindowControl(intptr_t parameter, const char* text, int* value);
    int WindowCommand(intptr_t parameter, const char* text, int value);
    int SetWindowState(const char* text, int value);
    int PlayChannel(int mode, int channel, intptr_t parameter, const char* text);
    int ClearWindows(int mode, intptr_t parameter, const char* text);
    int SendScene(int mode, int* value, intptr_t parameter, const char* text, int value2);

    // Keeps a block handed out with a reply; the device's own thread frees it once it is
    // more than 5 seconds old.
    void AddPendingBlock(const PendingBlock& record);
    std::size_t PendingBlockCount() const { return m_pending.Size(); }
    int WorkStep() override;

protected:
    // Sleeps while nothing is pending and wakes about 4 times a second while something is.
    void run() override;

private:
    // The transport when the device holds a login handle, otherwise null.
    IDatarelay* LoggedInRelay(int* handle) const;

    PendingBlockList m_pending;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};
