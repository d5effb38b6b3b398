#pragma once

#include "common/ResourcePop.h"
#include "devicetree/TreeNodeData.h"

class CSearchTree;
class QLineEdit;
class ZPressButton;

// The dialog that makes a group or changes one: a name, the local devices' channels on
// the left, the group's channels on the right and the two shift buttons between them.
class GroupSetWidget : public ResourcePop
{
    Q_OBJECT
public:
    explicit GroupSetWidget(QWidget* parent = nullptr);

    void setMode(int mode, int groupId);
    int mode() const { return m_mode; }
    int groupId() const { return m_groupId; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    CSearchTree* deviceTree() const { return m_deviceTree; }
    CSearchTree* selectedTree() const { return m_selectedTree; }
    ZPressButton* okButton() const { return m_ok; }
    ZPressButton* cancelButton() const { return m_cancel; }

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
    int m_mode = 1;
    int m_groupId = 0;
    QLineEdit* m_nameEdit = nullptr;
    CSearchTree* m_deviceTree = nullptr;
    CSearchTree* m_selectedTree = nullptr;
    ZPressButton* m_ok = nullptr;
    ZPressButton* m_cancel = nullptr;
    ZPressButton* m_shiftIn = nullptr;
    ZPressButton* m_shiftOut = nullptr;
    QWidget* m_leftPanel = nullptr;
    QWidget* m_rightPanel = nullptr;
};
