#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct DeviceRecord;

// What the core asks of the gate-guard manager (face terminals, device class 4), which the
// face subsystem provides. Created on first use through the registered factory.
class GateGuardService : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<GateGuardService*()>;

    // The manager, created on first use; null when no factory is registered.
    static GateGuardService* instance();
    static void setFactory(Factory factory);
    // Deletes the instance (tests, shut-down).
    static void destroyInstance();

    // 0 when the terminal is logged in (or already was), -1 when the login failed.
    virtual int loginDevice(const DeviceRecord& record) = 0;
    virtual bool logoutDevice(int deviceId) = 0;
    // The device key stored at login; empty when none.
    virtual QString getDeviceKey(int deviceId) const = 0;
    // Makes sure the terminals' listener runs on the local address and port (restarting it
    // there when it runs elsewhere); false when it cannot be started. A manager without
    // a listener of its own answers false.
    virtual bool initSdk(const QString& address, int port);

signals:
    void signalDeviceOffline(int deviceId);

protected:
    explicit GateGuardService(QObject* parent = nullptr);
};
