#include "CoreHooks.h"

#include "CoreServices.h"
#include "alarm/SqlEventDatabase.h"
#include "dialogs/ZMessageBox.h"
#include "planview/PlanViewDatabase.h"
#include "preset/SqlPresetDatabase.h"

#include <QCoreApplication>
#include <QThread>

#include <functional>

namespace {

// The databases belong to the GUI thread (their connections were opened there); the
// device registry may remove a device from its own thread, which then waits for the work.
void onGuiThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

} // namespace

namespace CoreHooks {

void install()
{
    CoreServices& services = coreServices();
    services.deleteChannelBindsByDevice = [](int deviceId) {
        onGuiThread([deviceId] { PlanViewDatabase::instance()->deleteChannelBindsByDevice(deviceId); });
    };
    services.deletePresetDataByDevice = [](int deviceId) {
        onGuiThread([deviceId] {
            SqlPresetDatabase presets;
            if (!presets.open())
                return;
            presets.deletePresetPointBindsByDevice(deviceId);
            presets.deletePresetPointsByDevice(deviceId);
            presets.deleteCruisePathsByDevice(deviceId);
            presets.close();
        });
    };
    services.deleteAlarmDataByDevice = [](int deviceId) {
        onGuiThread([deviceId] {
            // The media rows first: their files are found through them.
            EventDBInfo filter;
            filter.dev = deviceId;
            filter.chan = -1;
            filter.dealresult = -1;
            filter.favorate = -1;
            filter.marked = -1;
            SqlEventDatabase* events = SqlEventDatabase::instance();
            events->deleteAlarmMedia(&filter);
            events->deleteAlarms(&filter);
        });
    };
    services.showMessage = [](const QString& text) {
        onGuiThread([text] { ZMessageBox::showMessage(text, ZMessageBox::Ok); });
    };
}

void uninstall()
{
    CoreServices& services = coreServices();
    services.deleteChannelBindsByDevice = nullptr;
    services.deletePresetDataByDevice = nullptr;
    services.deleteAlarmDataByDevice = nullptr;
    services.showMessage = nullptr;
}

} // namespace CoreHooks
