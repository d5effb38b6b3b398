#pragma once

#include "CoreDeviceRecord.h"
#include "common/ResourcePop.h"

class BusyWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class ZPressButton;

// The dialog in which the operator registers a device or changes a registered one. It
// checks the input against the registry, hands the record to CDevManager and waits behind
// a busy indicator for the device's login or modify notice (at most 15 seconds).
class AddDevicePage : public ResourcePop
{
    Q_OBJECT
public:
    explicit AddDevicePage(QWidget* parent = nullptr);

    void setDeviceClass(int deviceClass);
    // mode 1 add, 2 modify (the device's record is read from the registry).
    void setPageMode(int mode, int deviceId, int addingMode);

    int pageMode() const { return m_pageMode; }
    bool isWaiting() const { return m_pendingSave != 0; }
    // The inputs, for the view and for tests.
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* addressEdit() const { return m_addressEdit; }
    QLineEdit* portEdit() const { return m_portEdit; }
    QLineEdit* userEdit() const { return m_userEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QComboBox* loginStyleCombo() const { return m_loginStyle; }
    QComboBox* manufacturerCombo() const { return m_manufacturer; }
    QCheckBox* ownGroupCheck() const { return m_ownGroup; }
    QCheckBox* alarmVideoCheck() const { return m_alarmVideo; }
    ZPressButton* saveButton() const { return m_save; }
    ZPressButton* saveContinueButton() const { return m_saveContinue; }
    ZPressButton* cancelButton() const { return m_cancel; }

public slots:
    void slotCancel();
    void slotSave();
    void slotSaveAndAddContinue();
    void slotConnectTimeOut();
    void slotAddStyleChanged(int index);
    void slotManufactoryChanged(int index);
    void slotReceiveDeviceNotice(void* notice);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    void resetInputs();
    bool validate();
    void save(int kind);
    void finishSave();
    void setInputsEnabled(bool enabled);

    int m_deviceClass = 0;
    int m_pageMode = 1;
    int m_loginStyle1or3 = 1;
    int m_pendingSave = 0;
    DeviceRecord m_registered;
    DeviceRecord m_edited;

    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_loginStyle = nullptr;
    QComboBox* m_manufacturer = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QCheckBox* m_ownGroup = nullptr;
    QCheckBox* m_alarmVideo = nullptr;
    ZPressButton* m_saveContinue = nullptr;
    ZPressButton* m_save = nullptr;
    ZPressButton* m_cancel = nullptr;
    BusyWidget* m_busy = nullptr;
};
