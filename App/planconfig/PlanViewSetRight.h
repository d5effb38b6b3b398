/*
 * Declares a column that reports a save, a cancel or a chosen channel and leaves the work to its
 * owner. The modify mode and the plan view id have to be set before Save is pressed, since they
 * decide which save signal goes out and with which id.
 */
#pragma once

#include "devicetree/TreeNodeData.h"
#include "records/ChannelState.h"
#include "records/PlayData.h"

#include <QMap>
#include <QWidget>

class CSearchTree;
class QLabel;
class QTextEdit;
class ZPressButton;

// The editor's right column: the device tree whose channels are dragged onto the preview
// grid or double-clicked into it, the memo, and Save and Cancel.
class PlanViewSetRight : public QWidget
{
    Q_OBJECT

public:
    explicit PlanViewSetRight(QWidget* parent = nullptr);

    void clearMemo();
    QString getMemo() const;
    void setMemo(const QString& memo);
    void setModifyMode(bool modify) { m_modify = modify; }
    bool isModifyMode() const { return m_modify; }
    void setPlanViewId(int id) { m_planViewId = id; }

    // The widgets returned here stay owned by this column through their Qt parent.
    CSearchTree* tree() const { return m_tree; }
    QTextEdit* memoEdit() const { return m_memo; }
    ZPressButton* saveButton() const { return m_save; }
    ZPressButton* cancelButton() const { return m_cancel; }

signals:
    void ClickSavePlanviewSignal();
    void ClickSavePlanviewSignalEx(int planViewId);
    void cancel();
    void play(PLAYDATA data);
    // The receiver fills states before the emission returns, so this needs a direct connection.
    void signalGetPlayState(int deviceId, int channel, QMap<int, E_CHANNEL_STATE>& states);

public slots:
    void saveSlot();
    void cancelSlot();
    void treeDBClickSlot(TreeNodeData node);

private:
    bool m_modify = false;
    // Read only when saving in modify mode.
    int m_planViewId = 0;
    QLabel* m_treeTitle = nullptr;
    CSearchTree* m_tree = nullptr;
    QLabel* m_memoTitle = nullptr;
    QTextEdit* m_memo = nullptr;
    ZPressButton* m_save = nullptr;
    ZPressButton* m_cancel = nullptr;
};
