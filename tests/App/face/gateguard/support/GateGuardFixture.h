#pragma once
// A program folder of its own (config.ini with the store path and the listen address), one
// simulated terminal on its own loopback address, the real gate-guard manager, and what the
// manager signalled, received queued on the test's thread as the pages receive it.
#include "CGateGuardManager.h"
#include "DeviceRecords.h"
#include "support/face_terminal_peer.h"
#include "WaitFor.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gate_test {

using testsupport::waitFor;

// The bytes of a file ("" when it cannot be read).
std::string fileBytes(const QString& path);

class GateGuardFixture : public ::testing::Test
{
protected:
    // The terminal and the listener share a loopback address free for this test alone.
    GateGuardFixture();
    void SetUp() override;
    void TearDown() override;

    // Writes config.ini: the store path (empty: none) and the listen address.
    void writeConfig(const QString& storePath, int listenPort);
    // Makes the manager (which starts the listener from config.ini).
    void makeManager();
    DeviceRecord device(int id, const std::string& password = std::string()) const;
    QString storeRoot() const { return m_dir.path() + QStringLiteral("/store"); }
    QString programDir() const { return m_dir.path(); }

    std::string m_address;
    int m_listenPort = 0;
    QTemporaryDir m_dir;
    std::unique_ptr<mirel_test::FaceTerminalPeer> m_peer;
    std::unique_ptr<CGateGuardManager> m_manager;
    std::unique_ptr<QObject> m_receiver;
    std::vector<std::pair<int, GateGuardAlarm>> m_alarms;
    std::vector<int> m_offline;
};

}  // namespace gate_test
