#pragma once

#include "services/PlayData.h"
#include "services/RegistryRecords.h"

#include <QList>
#include <QWidget>

#include <functional>

// The two panes of the alarm push video window that other parts of the program provide:
// the live view's window grid and the linked-channel panel. Each is made by a factory that
// the owning subsystem installs at start-up; until then a plain stand-in is made.

// The live view's window grid as the push window drives it.
class PushVideoGrid : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    using Factory = std::function<PushVideoGrid*(QWidget* parent)>;

    // Splits the grid into n windows and re-selects its current window.
    virtual void resetSplitWnd(int n) = 0;
    // Hides the grid's control-bar buttons and marks it as an alarm push grid.
    virtual void setPushVideoMode() = 0;
    // Closes the video of every window and selects window 1.
    virtual void closeAllVideo() = 0;

    static void setFactory(Factory factory);
    static PushVideoGrid* create(QWidget* parent);

signals:
    // Plays the channel in the current window, which then moves on to the next one.
    void signalPvplay(PLAYDATA data, long recTime, bool record);
};

// The panel that lists an alarm's linked channels; a double click on one plays it.
class PushChannelPanel : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    using Factory = std::function<PushChannelPanel*(QWidget* parent)>;

    // Shows the given channels, replacing what was shown.
    virtual void setLinkChannels(const QList<svc::ChannelRecord>& channels) = 0;

    static void setFactory(Factory factory);
    static PushChannelPanel* create(QWidget* parent);

signals:
    void play(PLAYDATA data);
};
