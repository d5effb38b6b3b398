#pragma once

#include "frames/DropShadowWidget.h"

class DeviceManage;
class GroupManage;
class HasManageDeviceWidget;
class PushButton;
class QLabel;
class TabWidget;

// The "Resource Management" page: the device and group tabs. Embedded in the main window's
// page stack, or detached into a window of its own with a title bar (return, maximise,
// close).
class ResourceManege : public DropShadowWidget
{
    Q_OBJECT
public:
    explicit ResourceManege(QWidget* parent = nullptr);

    void refreshPages();
    void showMaxState();
    void showNormalState();

    bool isDetached() const { return m_detached; }
    bool isFullScreenState() const { return m_fullScreen; }
    TabWidget* tabs() const { return m_tabs; }
    DeviceManage* deviceManage() const { return m_deviceManage; }
    GroupManage* groupManage() const { return m_groupManage; }
    HasManageDeviceWidget* deviceView() const;
    PushButton* closeButton() const { return m_closeButton; }
    PushButton* maxButton() const { return m_maxButton; }
    PushButton* returnButton() const { return m_returnButton; }
    QLabel* titleLabel() const { return m_title; }

signals:
    void closeWindow();
    void returnToWidget();
    void signalRegisterEnableResource();
    void maxResourManage();

public slots:
    void closeClicked();
    void maxClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool isDefault);
    void showBasicSetupDlg();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void layOutTitleBar();
    void resetMaxButton();

    bool m_detached = false;
    bool m_fullScreen = false;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_returnButton = nullptr;
    TabWidget* m_tabs = nullptr;
    DeviceManage* m_deviceManage = nullptr;
    GroupManage* m_groupManage = nullptr;
};
