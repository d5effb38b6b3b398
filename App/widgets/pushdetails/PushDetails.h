#pragma once

#include "alarm/PushVideoParts.h"
#include "devicetree/TreeNodeData.h"
#include "hostservices/LinkVideoRecord.h"
#include "services/PlayData.h"
#include "services/RegistryRecords.h"

#include <QList>

class CSearchTree;
class QLabel;
class QStackedWidget;

// The right-hand pane of the alarm push video window: the channels linked to the alarm in
// a channel tree under "Link Video", or a no-data picture when there are none. A double
// click on a channel asks the window to play it (the play signal of the panel interface,
// through which the push window uses it).
class PushDetails : public PushChannelPanel
{
    Q_OBJECT
public:
    explicit PushDetails(QWidget* parent = nullptr);

    // Makes the push video window build its channel panel as a PushDetails; the program
    // calls it once at start-up.
    static void installAsPushPanel();

    // Shows the alarm's linked channels; the caller keeps the list and its records.
    void showLinkChannels(const QList<LinkVideoRecord*>& channels);
    // The same for linked channels as the device registry's channel records.
    void setLinkChannels(const QList<svc::ChannelRecord>& channels) override;

    CSearchTree* channelTree() const { return m_tree; }
    QStackedWidget* pageStack() const { return m_stack; }

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void slotTreeItemDBClicked(TreeNodeData stData);

private:
    struct Link {
        int groupId;
        int deviceId;
        int channel;
    };
    void showLinks(const QList<Link>& links);

    QLabel* m_heading = nullptr;
    QStackedWidget* m_stack = nullptr;
    CSearchTree* m_tree = nullptr;
    QWidget* m_noDataPage = nullptr;
    QWidget* m_treePage = nullptr;
    QLabel* m_noDataPicture = nullptr;
};
