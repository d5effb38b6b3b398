#pragma once

#include "EventPlanRecords.h"
#include "devicetree/TreeNodeData.h"
#include "frames/ShadowPop.h"

#include <QMap>
#include <QPoint>

class CSearchTree;
class ZPressButton;

// Two channel trees side by side: checked channels move from the choice on the left to
// the selection on the right and back. OK (result 1) hands the selection to the caller.
class SelectLinkChannelWidget : public ShadowPop
{
    Q_OBJECT

public:
    explicit SelectLinkChannelWidget(QWidget* parent = nullptr);
    void hideLinkedChannel(int channelKey);
    // Channel key -> channel of the right-hand tree, live on, record off, 1 minute.
    QMap<int, ChannelRecord> selectedChannels() const;
    CSearchTree* choiceTree() const { return m_choice; }
    CSearchTree* selectedTree() const { return m_selected; }
    ZPressButton* okButton() const { return m_ok; }

public slots:
    void SlotShiftIn();
    void SlotShiftOut();
    void SlotUpdateSelectNum(QList<TreeNodeData> list);

private slots:
    void okSlot();
    void cancelSlot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSearchTree* m_choice = nullptr;
    CSearchTree* m_selected = nullptr;
    QWidget* m_leftPanel = nullptr;
    QWidget* m_rightPanel = nullptr;
    ZPressButton* m_ok = nullptr;
};
