#pragma once

#include "CoreDeviceRecord.h"
#include "common/ResourcePop.h"

class BusyWidget;
class DEVICENOTICE;
class MyPushButton;
class QComboBox;
class QLabel;
class QLineEdit;

// Adds a gate-guard terminal to the registry or changes one: fetches its key by a trial
// login, makes sure the terminals' listener runs on the chosen local address, and waits
// for the login notice of the stored device (at most 15 seconds).
class AddGateGuard : public ResourcePop
{
    Q_OBJECT
public:
    explicit AddGateGuard(QWidget* parent = nullptr);

    void setMode(int mode, int deviceId);
    int pending() const { return m_pending; }

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QComboBox* styleCombo() const { return m_styleCombo; }
    QLineEdit* ipEdit() const { return m_ipEdit; }
    QLineEdit* portEdit() const { return m_portEdit; }
    QComboBox* localIpCombo() const { return m_localIpCombo; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QLineEdit* snEdit() const { return m_snEdit; }
    QLabel* statusLabel() const { return m_statusLabel; }
    MyPushButton* getInfoButton() const { return m_getInfo; }
    MyPushButton* saveAndAddButton() const { return m_saveAndAdd; }
    MyPushButton* saveButton() const { return m_save; }
    MyPushButton* cancelButton() const { return m_cancel; }

private slots:
    void slotReceiveDeviceNotice(void* p);
    void slotCancel();
    void slotSave();
    void slotGetDeviceInfo();
    void slotConnectTimeOut();
    void slotSaveAndContinue();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A login (401) or modify (402) reply of the device being added ends the pending step.
    void handleNotice(const DEVICENOTICE& notice);
    void resetForm();
    void setFieldsEnabled(bool enabled);
    void showStatus(const QString& text);
    bool validateAndFill();
    void startOperation(int op);
    void finish(bool byNotice, int result, const QString& text);
    void fillLocalAddresses();

    int m_mode = 1;
    int m_pending = 0;
    const int m_deviceClass = 4;
    DeviceRecord m_record;
    DeviceRecord m_original;

    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_styleCombo = nullptr;
    QLineEdit* m_ipEdit = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QComboBox* m_localIpCombo = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_snEdit = nullptr;
    QLabel* m_statusLabel = nullptr;
    MyPushButton* m_getInfo = nullptr;
    MyPushButton* m_saveAndAdd = nullptr;
    MyPushButton* m_save = nullptr;
    MyPushButton* m_cancel = nullptr;
    BusyWidget* m_busy = nullptr;
};
