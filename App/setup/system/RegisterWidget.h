#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class SwitchButton;
class ZPressButton;

// The "Register Config" page: whether the device registration server runs, the local
// address it listens on and its port. The page starts the server at program start when it
// is enabled, and after a Save starts or stops it and shows the server's answer once.
class RegisterWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RegisterWidget(QWidget* parent = nullptr);

    // The local IPv4 addresses offered besides "ALL".
    static QStringList localAddresses();

    // Test hooks.
    bool isEnabledFlag() const { return m_enabled; }
    QString listenAddress() const { return m_listenAddress; }
    bool awaitingAnswer() const { return m_awaiting; }
    QComboBox* addressBox() const { return m_address; }
    QLineEdit* portEdit() const { return m_port; }
    SwitchButton* switchButton() const { return m_switch; }

public slots:
    void onSlotRegisterZSwitchOn();
    void onSlotRegisterZSwitchOff();
    void onSlotRegisterZSwitchEnable(const QString& text);
    void onSlotRegisterWidgetPort(const QString& text);
    void onSlotReset();
    void onSlotSave();
    void onSlotSetRegisterResponse(int operation, int result);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_enabled = false;
    QString m_listenAddress = QStringLiteral("0.0.0.0");
    bool m_awaiting = false;
    QStringList m_addresses;
    SwitchButton* m_switch = nullptr;
    QComboBox* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    ZPressButton* m_reset = nullptr;
    ZPressButton* m_save = nullptr;
};
