#pragma once

#include "frames/DropShadowWidget.h"

class PushButton;
class QLabel;
class QVBoxLayout;

// The version page: one centred line "Version: <version of the theme settings>" on a
// background picture. Embedded in the main window's page stack, or dragged out into a
// frameless window of its own with an icon, a title and return, maximise and close buttons.
class VersionWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit VersionWidget(QWidget* parent = nullptr);
    bool isStandalone() const { return m_standalone; }
    bool isFullScreenShown() const { return m_fullScreen; }
    // Own-window layout (icon, title, return, maximise and close buttons) and back.
    void enterStandalone();
    void leaveStandalone();
    QString versionLine() const;

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void translateLanguage();
    void onSlotChangedSkin(bool isDefault);
    void closeClicked();
    void minAndMaxClicked();
    void returnToParentSlot();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();
    void placeTitleButtons();
    void showBackground();
    // Closing or returning always leaves the normal state with the default maximise picture.
    void resetMaximise();

    QString m_caption;
    bool m_standalone = false;
    bool m_fullScreen = false;
    PushButton* m_closeButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_returnButton = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_background = nullptr;
    QLabel* m_versionLabel = nullptr;
};
