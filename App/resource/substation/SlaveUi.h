#pragma once

#include "frames/DropShadowWidget.h"

#include <QPointer>

class PushButton;
class QLabel;
class QVBoxLayout;
class SlaveSet;
class SlaveTable;
class ZPressButton;
class ZTabTitle;

// The "Sub-station" page: the list of sub-stations with "Add" and the wizard that adds or
// changes one. Embedded in the main window's page stack, or taken out as a window of its
// own with return, maximise and close buttons.
class SlaveUi : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit SlaveUi(QWidget* parent = nullptr);

    bool isMaxState() const { return m_ownWindow; }
    bool isFullScreenState() const { return m_fullScreen; }
    void showMaxState();
    void showNormalState();

    SlaveTable* table() const { return m_table; }
    ZTabTitle* tabTitle() const { return m_tabTitle; }
    ZPressButton* addButton() const { return m_addButton; }
    PushButton* closeButton() const { return m_closeButton; }
    PushButton* maxButton() const { return m_maxButton; }
    PushButton* returnButton() const { return m_returnButton; }
    // The open wizard, null when none.
    SlaveSet* wizard() const;

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void closeClicked();
    void minAndMaxClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool isDefault);
    void onAddClicked();
    void openWizard();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void placeTitleButtons();
    void resetMaxButton();

    bool m_fullScreen = false;
    bool m_ownWindow = false;
    QLabel* m_icon = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_maxButton = nullptr;
    PushButton* m_returnButton = nullptr;
    ZTabTitle* m_tabTitle = nullptr;
    ZPressButton* m_addButton = nullptr;
    ZPressButton* m_deleteButton = nullptr;
    SlaveTable* m_table = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<SlaveSet> m_wizard;
};
