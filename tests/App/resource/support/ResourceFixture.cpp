#include "ResourceFixture.h"

#include "GateGuardService.h"
#include "RecordText.h"
#include "SearchDeviceCount.h"
#include "common/DeviceWebPage.h"
#include "common/ResourcePrompt.h"
#include "dialogs/ZMessageBox.h"
#include "planview/PlanViewDatabase.h"
#include "services/DeviceRegistry.h"
#include "services/RegistryAdapter.h"

void ResourceFixture::SetUp()
{
    CoreFixture::SetUp();
    registry = CDevManager::GetInstance();
    QObject::connect(common, &CCommon::signalDeviceNotice, registry, &CDevManager::SlotDeviceNotify);
    PlanViewDatabase::instance()->createTables();
    m_adapter = std::make_unique<RegistryAdapter>();
    svc::DeviceRegistry::setInstance(m_adapter.get());
    resource::setPrompt([this](const QString& text, int buttons, const QString& title) {
        asked.push_back({text, title, buttons});
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return static_cast<int>(ZMessageBox::Ok);
    });
    resource::setUrlOpener([this](const QUrl& url) {
        openedUrls.push_back(url);
        return true;
    });
}

void ResourceFixture::TearDown()
{
    resource::setPrompt({});
    resource::setUrlOpener({});
    svc::DeviceRegistry::setInstance(nullptr);
    m_adapter.reset();
    SearchDeviceCount::destroyInstance();
    GateGuardService::setFactory({});
    GateGuardService::destroyInstance();
    PlanViewDatabase::release();
    CoreFixture::TearDown();
}

QStringList ResourceFixture::askedTexts() const
{
    QStringList out;
    for (const Asked& a : asked)
        out << a.text;
    return out;
}

int ResourceFixture::count(const QString& table) const
{
    const QStringList r = rows("SELECT COUNT(*) FROM " + table);
    return r.isEmpty() ? -1 : r.front().toInt();
}

DeviceRecord ResourceFixture::addDevice(int id, const QString& name, const QString& ip, int port, int addingMode,
                                        int loginState, int channels)
{
    DeviceRecord d;
    d.deviceId = id;
    d.name = name;
    d.ip = ip;
    d.port = port;
    d.user = "admin";
    d.passwd = "pw";
    d.devclass = 1;
    d.addingMode = addingMode;
    d.videoInNum = channels;
    d.loginState = loginState;
    d.manufactory = 3;
    d.seqNum = "NVR-16";
    registry->AddDevice(d, true);
    return d;
}

void ResourceFixture::deliverLogin(int id, int result, int code)
{
    Dorv_Proto_t r{};
    r.nMsgId = code;
    r.nParam2 = result;
    RecordText::put(r.byExtra, QString::number(id));
    deliver(r);
    common->onNoticeTimer();
}

void ResourceFixture::scriptDevice(const QString& ip, int port, const QString& password, int channels)
{
    relaydouble::Device device;
    device.address = ip.toStdString();
    device.port = port;
    device.user = "admin";
    device.password = password.toStdString();
    device.channels = channels;
    relaydouble::AddDevice(device);
}

void ResourceFixture::runLoginRound()
{
    const int before = CCommon::PendingRecordCount();
    registry->SlotLoginTimer();
    waitFor([&] { return CCommon::PendingRecordCount() > before; });
    common->onNoticeTimer();
}
