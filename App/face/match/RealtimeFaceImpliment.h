#pragma once

#include "MessageDispatcher.h"
#include "records/ChannelState.h"
#include "records/PlayData.h"
#include "devicetree/TreeNodeData.h"

#include <QMap>
#include <QWidget>

class CSearchTree;
class FaceHorizonShow;
class FaceVerticalShow;
class RealTimeScreen;

// The body of the face match page: the match list on the left, the 2 x 2 live grid with the
// capture strip below it in the middle, the device tree on the right. It takes the face
// notices the message centre hands out (151 captures, 153 matches, 155 strangers).
class RealtimeFaceImpliment : public QWidget, public MessageDispatcher
{
    Q_OBJECT

public:
    explicit RealtimeFaceImpliment(QWidget* parent = nullptr);
    ~RealtimeFaceImpliment() override;

    void dispatchMessage(DEVICENOTICE* notice) override;
    void closeAllVideo();

    RealTimeScreen* screen() const { return m_screen; }
    FaceVerticalShow* matchList() const { return m_matches; }
    FaceHorizonShow* captureStrip() const { return m_captures; }
    CSearchTree* deviceTree() const { return m_tree; }

public slots:
    void slotDoubleClickedTree(TreeNodeData data);

private slots:
    void slotDragPlay(PLAYDATA data);
    void slotGetPlayState(int nDevId, int nWayNum, QMap<int, E_CHANNEL_STATE>& mapState);
    void slotAddPerson(QString str, QString deviceId);
    void slotLibSupplement(QString str, QString deviceId);

private:
    RealTimeScreen* m_screen = nullptr;
    FaceVerticalShow* m_matches = nullptr;
    FaceHorizonShow* m_captures = nullptr;
    CSearchTree* m_tree = nullptr;
};
