#pragma once

#include "frames/WindowDrag.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class PushButton;
class QHBoxLayout;
class QLabel;
class TitleButton;

// The title row of the alarm handling window: one tab per alarm being handled, the number
// of waiting alarms and a close button; dragging the row moves its window.
class TagTitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TagTitleWidget(QWidget* parent = nullptr);

    void addTag(int eventId, bool select);
    // Takes the tab of that alarm out of the row; returns the number of tabs left.
    int removeTag(int eventId);
    void clearTags();
    void selectTag(int eventId);
    // Selects the first tab and returns its alarm id; 0 when the row is empty.
    int selectFirstTag();
    void setMoreCount(int n);

    QList<TitleButton*> tabs() const;
    QLabel* countLabel() const { return m_countLabel; }

signals:
    void signalClosedClicked();
    void signalRemoveAlarm(int eventId);
    void signalChooseAlarm(int eventId);

public slots:
    void onSlotClick(int);
    void onSlotCloseClick(int);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void dropTab(TitleButton* tab);

    PushButton* m_closeButton = nullptr;
    QLabel* m_countLabel = nullptr;
    QHBoxLayout* m_tagRow = nullptr;
    QHBoxLayout* m_mainLayout = nullptr;
    int m_numberCounter = 0;
    WindowDrag m_drag; // moves the window the title stands in
};
