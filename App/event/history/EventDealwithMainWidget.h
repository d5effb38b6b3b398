/*
 * Declares the history page, a widget that works either docked or dragged out with a title strip
 * of its own. It owns the table and the search panel and links them by signals and slots, and its
 * owner learns of button clicks through its signals.
 */
#pragma once

#include "alarm/EventDBInfo.h"
#include "frames/DropShadowWidget.h"
#include "records/ShellRecords.h"

class LeftEventListWidget;
class PushButton;
class QLabel;
class QVBoxLayout;
class RightEventTypeWidget;

// The "History" page: the event table on the left, the search panel on the right.
class EventDealwithMainWidget : public DropShadowWidget
{
    Q_OBJECT

public:
    explicit EventDealwithMainWidget(QWidget* parent = nullptr);

    void searchTodayEvents();
    void resetSearch();
    bool isDragOut() const { return m_draggedOut; }
    void setDragOutOn();
    void setDragOutOff();

    LeftEventListWidget* table() const { return m_table; }
    RightEventTypeWidget* searchPanel() const { return m_panel; }

signals:
    void closeWindow();
    void minWindow();
    void returnToWidget();
    void signalTurntoHandlePage(const EventDBInfo& record, bool bShowPop);

public slots:
    void closeClicked();
    void minAndMaxClicked();
    void onSlotGotoSearch(const SearchEventInfo& cond);
    void returnToParentSlot();
    void onSlotChangedSkin(bool defaultSkin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void placeTitle();

    // Changed just by setDragOutOn and setDragOutOff, which also fix the margins and the title
    // widgets; setting it alone would leave those behind.
    bool m_draggedOut = false;
    // Kept by hand: the max button flips it, closing and returning clear it.
    bool m_fullScreen = false;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    PushButton* m_return = nullptr;
    PushButton* m_max = nullptr;
    PushButton* m_close = nullptr;
    QVBoxLayout* m_layout = nullptr;
    // Like the other widget pointers, freed by Qt's parent tree, so no destructor is needed.
    LeftEventListWidget* m_table = nullptr;
    RightEventTypeWidget* m_panel = nullptr;
};
