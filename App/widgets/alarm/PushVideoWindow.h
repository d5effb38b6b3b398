#pragma once

#include "services/AlarmLinks.h"
#include "services/PlayData.h"
#include "services/RegistryRecords.h"

#include <QFontMetrics>
#include <QList>
#include <QWidget>

class PushChannelPanel;
class PushVideoGrid;
class QHBoxLayout;

// The video pane of the alarm handling window: live video of the channels linked to the
// current alarm in a window grid, and the same channels in a panel beside it.
class PushVideoWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PushVideoWindow(QWidget* parent = nullptr);
    ~PushVideoWindow() override;

    // Prepares the push list of the alarm the handling window made current.
    void addAlarmNotice(const svc::EventDBInfo* info);
    // Splits the grid to the push list and starts every channel whose live view is enabled.
    void playPushList();
    void clearPushList();

    QList<svc::ChannelRecord> pushList() const { return m_pushList; }
    PushVideoGrid* grid() const { return m_grid; }
    PushChannelPanel* details() const { return m_details; }

    // The grid size for n linked channels.
    static int splitFor(int n);

signals:
    void signalPvPlay(PLAYDATA, long rectime, bool);

public slots:
    void slotPlay(PLAYDATA);

private:
    PushVideoGrid* m_grid = nullptr;
    PushChannelPanel* m_details = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QList<svc::ChannelRecord> m_pushList;
};

// Breaks text into lines no wider than width in metrics (a line feed between them). Every
// line holds at least one character, so a width narrower than one character still ends.
QString wrapTextToWidth(const QFontMetrics& metrics, const QString& text, int width);
