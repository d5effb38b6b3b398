// How late the simulated qx devices answer the calls that carry a time-out, and the SDK's wait
// for those answers: a call waits at most its time-out, as the vendor's SDK does, and a device
// that would answer later makes the call fail with the time-out error. The SDK's lock is not
// held while a call waits, so the device's other calls, its link loss and the clean-up go on.
#include "QxSimState.h"

#include <chrono>
#include <pthread.h>

namespace qxsim {

namespace {

// What a call waits when its caller gives no time-out.
constexpr int32_t kDefaultWaitMs = 3000;

int64_t AnswerDelay(const Device& device, const std::string& request)
{
    const auto& delays = device.cfg.answerDelays;
    auto it = delays.find(request);
    if (it == delays.end())
        it = delays.find(std::string());
    return it == delays.end() ? 0 : it->second;
}

} // namespace

bool AwaitAnswer(const char* function, int32_t login, const std::string& request, int32_t timeoutMs)
{
    const int64_t callDelay = FunctionDelay(function);
    Sdk& sdk = Sdk::Get();
    std::unique_lock<std::mutex> lock(sdk.mutex);
    Device* device = sdk.DeviceOfLogin(login);
    if (!device)
        return true;
    const int64_t delayMs = callDelay + AnswerDelay(*device, request);
    if (delayMs <= 0)
        return true;
    const int64_t limitMs = timeoutMs > 0 ? timeoutMs : kDefaultWaitMs;
    const bool late = delayMs > limitMs;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(late ? limitMs : delayMs);
    const std::shared_ptr<std::atomic<bool>> online = device->online;
    auto gone = [&] { return !sdk.initialised || !online->load(); };
#ifdef ORVANE_TEST_HOOKS
    ++sdk.waitingCalls;
    sdk.lastWaitingThread = static_cast<uint64_t>(::pthread_self());
#endif
    const bool woken = sdk.answers.wait_until(lock, until, gone);
#ifdef ORVANE_TEST_HOOKS
    --sdk.waitingCalls;
#endif
    if (woken)
        return true; // the body reports the SDK cleaned up or the device gone
    return !late || Fail(QXNET_ERR_TIMEOUT);
}

} // namespace qxsim

using namespace qxsim;

QXNET_API int32_t QXSIM_SetAnswerDelay(const char* address, uint16_t port, const char* what, int32_t delayMs)
{
    std::string name;
    if (!AnswerDelayName(what ? what : "", &name))
        return 0;
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    const int index = sdk.FindDevice(address, port);
    if (index < 0)
        return 0;
    // A request's own 0 stands: the device answers it at once whatever the others' delay.
    sdk.devices[static_cast<size_t>(index)].cfg.answerDelays[name] = delayMs > 0 ? delayMs : 0;
    return 1;
}

#ifdef ORVANE_TEST_HOOKS
QXNET_API int32_t QXSIM_WaitingCalls(void)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    return sdk.waitingCalls;
}

QXNET_API uint64_t QXSIM_LastWaitingThread(void)
{
    Sdk& sdk = Sdk::Get();
    std::lock_guard<std::mutex> guard(sdk.mutex);
    return sdk.lastWaitingThread;
}
#endif
