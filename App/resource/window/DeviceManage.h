#pragma once

#include <QWidget>

class Encoder;

// The "Device Manage" tab: the encoder page.
class DeviceManage : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceManage(QWidget* parent = nullptr);

    Encoder* encoder() const { return m_encoder; }

signals:
    void signalRegisterEnableDevice();

public slots:
    void showBasicSetupDlg();
    void showEncoder();
    void showDecoder() {}
    void showVerifyServer() {}
    void showgateGuard() {}

private:
    Encoder* m_encoder = nullptr;
};
