/*
 * Brings the shared services up and down around one polling thread. start() sets running_, which
 * run() reads on that thread to keep handing over search results, and sdk_shutdown() clears it
 * before stopping anything. A failed task pool ends the start with false, while a failed
 * notification listener is stopped and the start still succeeds.
 */
#include "skyvault_sdk/sdk_sys.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "bt/delay_release.h"
#include "bt/log.h"
#include "bt/tick.h"
#include "net/worker.h"
#include "onvif_sdk/csoap/listen_notify.h"
#include "onvif_sdk/onvif_sys.h"
#include "qrm_res/task_pool.h"
#include "skyvault_sdk/device_search.h"

namespace skyvault_sdk {

sdk_sys* sdk_sys::instance()
{
    static sdk_sys* one = new sdk_sys;
    return one;
}

std::string sdk_sys::listen_address()
{
    const char* text = std::getenv("ORVANE_SKYVAULT_LISTEN_ADDRESS");
    return text && *text ? text : "127.0.0.1";
}

bool sdk_sys::start(int32_t alarm_port)
{
    // A second start while running (a host that starts its plug-in again without shutting the
    // SDK down) keeps what runs.
    if (running_.load())
        return true;
    bt::log_printf("skyvaultsdk build date:%s %s\n", __DATE__, __TIME__);
    if (!qrm_res::resource::instance()->start())
        return false;
    if (!onvif_sdk::onvif_sys::instance()->start(alarm_port, listen_address()))
        onvif_sdk::csoap::listen_notify::instance()->stop();
    // Set before the thread starts: run() tests the flag first and would return at once if it were
    // still false.
    running_.store(true);
    thread_.start();
    return true;
}

void sdk_sys::run(intptr_t)
{
    while (running_.load()) {
        device_search::instance()->deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void sdk_sys::sdk_shutdown()
{
    running_.store(false);
    thread_.stop();
    onvif_sdk::onvif_sys::instance()->stop();
    qrm_res::resource::instance()->stop();
    net::uninit_network();
    bt::global_resource::shutdown();
}

}  // namespace skyvault_sdk
