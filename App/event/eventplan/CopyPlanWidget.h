#pragma once

#include "frames/ShadowPop.h"

#include <QList>
#include <QPoint>

class EventDrawer;
class QLabel;
class ZPressButton;

// "Copy To Plan": the alarm types of the current channel that receive a copy of the
// current event's plan (result 1), or nothing (result -1). Kept for the page's life.
class CopyPlanWidget : public ShadowPop
{
    Q_OBJECT

public:
    explicit CopyPlanWidget(QWidget* parent = nullptr);
    void setInfo(const QString& channel, const QString& eventName);
    QList<int> selectedAlarmTypes() const;
    void reset();
    EventDrawer* drawer() const { return m_drawer; }
    ZPressButton* okButton() const { return m_ok; }
    ZPressButton* cancelButton() const { return m_cancel; }
    QString channelText() const;

private slots:
    void okSlot();
    void cancelSlot();

protected:

private:
    EventDrawer* m_drawer = nullptr;
    QLabel* m_channel = nullptr;
    QLabel* m_event = nullptr;
    ZPressButton* m_ok = nullptr;
    ZPressButton* m_cancel = nullptr;
};
