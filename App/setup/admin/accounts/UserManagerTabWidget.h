#pragma once

#include "frames/DropShadowWidget.h"

class BottomWidget;
class PageTitleStrip;
class QVBoxLayout;
class RoleManagerWidget;
class TabWidget;
class UserManagerWidget;

// The user management window: the "User" and "Role" pages behind tabs over the alarm
// bottom bar, docked in the main window or standing alone with a title strip of its own.
class UserManagerTabWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit UserManagerTabWidget(QWidget* parent = nullptr);
    ~UserManagerTabWidget() override;

    void enterStandalone();
    void leaveStandalone();
    bool isStandalone() const { return m_standalone; }
    bool isMaximised() const;

    UserManagerWidget* userPage() const { return m_users; }
    RoleManagerWidget* rolePage() const { return m_roles; }
    TabWidget* tabs() const { return m_tabs; }
    BottomWidget* bottomBar() const { return m_bottomBar; }
    PageTitleStrip* titleStrip() const { return m_strip; }

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void closeClicked();
    void minAndMaxClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool isDefaultSkin);
    void translateLanguage();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutTitleBar();

    bool m_standalone = false;
    PageTitleStrip* m_strip = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    TabWidget* m_tabs = nullptr;
    UserManagerWidget* m_users = nullptr;
    RoleManagerWidget* m_roles = nullptr;
    BottomWidget* m_bottomBar = nullptr;
};
