#include "support/GateGuardFixture.h"

#include "GlobalDataCenter.h"
#include "ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include <fstream>
#include <sstream>

namespace gate_test {

std::string fileBytes(const QString& path)
{
    std::ifstream f(path.toStdString(), std::ios::binary);
    if (!f)
        return std::string();
    std::ostringstream out;
    out << f.rdbuf();
    return out.str();
}

GateGuardFixture::GateGuardFixture()
    : m_address(mirel_test::free_loopback_address())
{
}

void GateGuardFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ProgramDir::setOverride(m_dir.path());
    ASSERT_TRUE(QDir().mkpath(storeRoot()));
    m_peer = std::make_unique<mirel_test::FaceTerminalPeer>(m_address);
    ASSERT_TRUE(m_peer->ok()) << "the simulated terminal did not start on " << m_address;
    m_listenPort = test_tools::free_port(m_address);
    writeConfig(storeRoot(), m_listenPort);
}

void GateGuardFixture::TearDown()
{
    m_manager.reset();
    m_receiver.reset();
    m_peer.reset();
    GlobalDataCenter::destroyInstance();
    ProgramDir::setOverride(QString());
}

void GateGuardFixture::writeConfig(const QString& storePath, int listenPort)
{
    QSettings settings(m_dir.path() + QStringLiteral("/config.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/storepath"), storePath);
    settings.setValue(QStringLiteral("system/gateListenIp"), QString::fromStdString(m_address));
    settings.setValue(QStringLiteral("system/gateListenPort"), listenPort);
    settings.sync();
}

void GateGuardFixture::makeManager()
{
    m_manager = std::make_unique<CGateGuardManager>();
    m_receiver = std::make_unique<QObject>();
    // Queued onto this thread, as the pages and the registry receive them.
    QObject::connect(m_manager.get(), &CGateGuardManager::signalGateGuardAlarm, m_receiver.get(),
                     [this](int id, const GateGuardAlarm& alarm) { m_alarms.emplace_back(id, alarm); },
                     Qt::QueuedConnection);
    QObject::connect(m_manager.get(), &GateGuardService::signalDeviceOffline, m_receiver.get(),
                     [this](int id) { m_offline.push_back(id); }, Qt::QueuedConnection);
}

DeviceRecord GateGuardFixture::device(int id, const std::string& password) const
{
    DeviceRecord r;
    r.deviceId = id;
    r.name = QStringLiteral("gate %1").arg(id);
    r.ip = QString::fromStdString(m_address);
    r.port = m_peer->port();
    r.user = QStringLiteral("admin");
    r.passwd = QString::fromStdString(password.empty() ? m_peer->password() : password);
    r.devclass = 4;
    return r;
}

}  // namespace gate_test
