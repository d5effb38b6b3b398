#pragma once

#include "split/WndSplitRecords.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPixmap>

class CustomSplitDrawWidget;
class PushButton;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QSpinBox;
class QVBoxLayout;
class ZPressButton;

// The dialog in which the operator reshapes the nine standard splits of one grid owner
// (a Monitor page or a plan view), saves them to the split store and applies one to the
// video grid. Edits live in the template list until Save or Apply writes them.
class CustomSplitWidget : public QDialog
{
    Q_OBJECT

public:
    explicit CustomSplitWidget(QWidget* parent = nullptr);

    void setPage(int page) { m_page = page; }
    int page() const { return m_page; }
    void setCurrentTemplet(int row);
    int currentRow() const { return m_currentRow; }

    // The template of a list row as it stands in the list (edits included).
    WndSplit templet(int row) const;
    // The standard layout of the owner for the standard window count n.
    WndSplit createDefaultSplit(int n) const;
    static QPixmap createSplitPixmap(const WndSplit& split);

    QListWidget* templetList() const { return m_templetList; }
    CustomSplitDrawWidget* drawWidget() const { return m_drawWidget; }
    QSpinBox* rowSpinBox() const { return m_rowSpin; }
    QSpinBox* columnSpinBox() const { return m_colSpin; }
    ZPressButton* joinButton() const { return m_joinButton; }
    ZPressButton* resetButton() const { return m_resetButton; }
    ZPressButton* saveButton() const { return m_saveButton; }
    ZPressButton* applyButton() const { return m_applyButton; }

    // How a refused save reaches the operator; tests collect the texts themselves.
    using Notice = void (*)(const QString& text);
#ifdef ORVANE_TEST_HOOKS
    static void setNoticeHook(Notice hook);
#endif

signals:
    void signalApplyWndSplit(WndSplit split);

public slots:
    // False when the templates could not be stored; what was stored before is kept.
    bool onSlotSaveSplitFunc();
    void onSlotApplySplitFunc();
    void onSlotJoinSplitFunc();
    void onSlotResetSplitFunc();
    void onSlotSelectTempletFunc(QModelIndex index);
    void onSlotChangeSplitNumFunc(int value);
    void onSlotRowColClickedFunc();

private slots:
    void onSlotChangedSplitInfoFunc(WndSplit split);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadTemplets();
    void addTempletItem(const WndSplit& split);
    WndSplit storedOrStandard(int n) const;

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_topLayout = nullptr;
    QHBoxLayout* m_middleLayout = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    QLabel* m_title = nullptr;
    PushButton* m_closeButton = nullptr;
    QLabel* m_rowLabel = nullptr;
    QSpinBox* m_rowSpin = nullptr;
    QLabel* m_colLabel = nullptr;
    QSpinBox* m_colSpin = nullptr;
    ZPressButton* m_joinButton = nullptr;
    ZPressButton* m_resetButton = nullptr;
    QListWidget* m_templetList = nullptr;
    CustomSplitDrawWidget* m_drawWidget = nullptr;
    ZPressButton* m_saveButton = nullptr;
    ZPressButton* m_applyButton = nullptr;
    QPixmap m_shadow;
    int m_currentRow = 0;
    QList<WndSplit> m_templets;
    int m_page = 0;
};
