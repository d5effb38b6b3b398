#pragma once

#include <QWidget>

class HasManageDeviceWidget;

// The encoder page of the device tab: one managed devices view.
class Encoder : public QWidget
{
    Q_OBJECT
public:
    explicit Encoder(QWidget* parent = nullptr);

    void setDeviceClass(int deviceClass);
    HasManageDeviceWidget* view() const { return m_view; }

signals:
    void signalRegisterEnableEncoder();

public slots:
    void showBasicSetupDlg();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HasManageDeviceWidget* m_view = nullptr;
};
