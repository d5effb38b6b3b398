#pragma once

#include "common/ResourcePop.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class ZPressButton;

// The "Device Upgrade" dialog: sends a firmware file to one device and follows the
// upgrade of that device through its progress notices.
class UpgradePage : public ResourcePop
{
    Q_OBJECT
public:
    explicit UpgradePage(QWidget* parent = nullptr);

    void setDeviceId(int deviceId);
    int deviceId() const { return m_deviceId; }
    int upgradeHandle() const { return m_upgradeHandle; }

    // How the firmware file is chosen: Qt's own open-file dialog unless a test answers.
    using FileChooser = std::function<QString(QWidget* parent)>;
#ifdef ORVANE_TEST_HOOKS
    static void setFileChooser(FileChooser chooser);
#endif

    QLineEdit* pathEdit() const { return m_pathEdit; }
    QProgressBar* progressBar() const { return m_progress; }
    ZPressButton* upgradeButton() const { return m_upgrade; }
    ZPressButton* cancelButton() const { return m_cancel; }
    QPushButton* selectButton() const { return m_select; }

private slots:
    void upgradeSlot();
    void cancelSlot();
    void choosePathSlot();
    void onSlotReceiveNoticeFunc(void* notice);

private:
    int m_deviceId = 0;
    int m_upgradeHandle = 0;
    // True from "Upgrade" until the final notice or a cancel: a closed page that started
    // nothing ignores notices.
    bool m_started = false;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_select = nullptr;
    QProgressBar* m_progress = nullptr;
    ZPressButton* m_upgrade = nullptr;
    ZPressButton* m_cancel = nullptr;
};
