#pragma once

#include "frames/DropShadowWidget.h"

#include <QPixmap>

class BasicDeviceWidget;
class EmailConfigWidget;
class FileConfigWidget;
class ImportExportWidget;
class PushButton;
class QLabel;
class QVBoxLayout;
class RegisterWidget;
class SetAcceleratorkeyWidget;
class TabWidget;

// The system setup window (page 19 of the main window): the six setup pages under a row of
// tab buttons. Docked in the main window's page stack, or popped out as a frameless window
// with its own title bar (icon, title, return, maximise, close). It holds no settings.
class SystemSetupTabWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit SystemSetupTabWidget(QWidget* parent = nullptr);
    ~SystemSetupTabWidget() override;

    void enterStandalone();
    void leaveStandalone();
    bool isStandalone() const { return m_standalone; }
    void refreshTitle();
    void showRegisterPage();
    void refreshSettings();

    // Test hooks.
    TabWidget* tabs() const { return m_tabs; }
    BasicDeviceWidget* basicPage() const { return m_basic; }
    FileConfigWidget* filePage() const { return m_file; }
    EmailConfigWidget* emailPage() const { return m_email; }
    SetAcceleratorkeyWidget* hotKeyPage() const { return m_hotKeys; }
    ImportExportWidget* archivePage() const { return m_archive; }
    RegisterWidget* registerPage() const { return m_register; }
    QString titleText() const;
    bool isMaximised() const { return m_maximised; }

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void closeClicked();
    void minAndMaxClicked();
    void returnToParentSlot();
    void changeTitleSlot(int index);
    void onSlotChangedSkin(bool isDefaultSkin);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutTitleBar();
    void setIcon(const QString& name);

    bool m_standalone = false;
    bool m_maximised = false;
    QPixmap m_iconPixmap;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_returnButton = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QWidget* m_content = nullptr;
    TabWidget* m_tabs = nullptr;
    BasicDeviceWidget* m_basic = nullptr;
    FileConfigWidget* m_file = nullptr;
    EmailConfigWidget* m_email = nullptr;
    SetAcceleratorkeyWidget* m_hotKeys = nullptr;
    ImportExportWidget* m_archive = nullptr;
    RegisterWidget* m_register = nullptr;
    int m_registerPageIndex = -1;
};
