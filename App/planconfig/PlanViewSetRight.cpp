/*
 * Builds the column and turns what the operator does in it into signals; it stores nothing itself.
 * Save becomes one of two signals depending on the modify mode, and a double-clicked channel is
 * packed into a PLAYDATA and sent out through play. The tree's question about play states is
 * passed on within the same call, so the answer is in the map when the tree continues.
 */
#include "PlanViewSetRight.h"

#include "GlobalDataCenter.h"
#include "Theme.h"
#include "devicetree/CSearchTree.h"
#include "hostservices/UiFont.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

namespace {
// The device tree's display mode of the pages that pick channels.
constexpr int kChannelTreeMode = 6;
} // namespace

PlanViewSetRight::PlanViewSetRight(QWidget* parent) : QWidget(parent)
{
    // The editor replaces this width with 190 after construction.
    setFixedWidth(180);
    QFont bold = UiFont::standard();
    bold.setPixelSize(12);
    bold.setBold(true);

    m_treeTitle = new QLabel(tr("Org Tree"), this);
    m_treeTitle->setFixedSize(100, 20);
    m_treeTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_treeTitle->setFont(bold);
    m_treeTitle->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_tree = new CSearchTree(this);
    m_tree->setDragChannelEnabled(true);
    m_tree->refreshTree(kChannelTreeMode);
    m_tree->setSkinStyle(0);
    m_memoTitle = new QLabel(tr("Memo"), this);
    m_memoTitle->setFont(UiFont::standard());
    m_memoTitle->setStyleSheet(QStringLiteral("color:#ffffff;"));
    m_memo = new QTextEdit(this);
    // Pasted formatting is dropped, which matches getMemo: it returns plain text only.
    m_memo->setAcceptRichText(false);
    m_memo->setFixedHeight(60);
    m_memo->setStyleSheet(QStringLiteral("color:#ffffff;background-color:transparent;border-style:solid;"
                                         "border-width:1px;border-color:#425067;border-radius:1px;"));
    m_save = new ZPressButton(tr("Save"), this);
    m_cancel = new ZPressButton(tr("Cancel"), this);
    const QColor selected = Theme::instance()->selectedColor();
    for (ZPressButton* button : {m_save, m_cancel}) {
        button->setFixedSize(80, 25);
        button->setFont(UiFont::standard());
        button->setButtonColors(selected, selected, Qt::white);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->setSpacing(5);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_treeTitle);
    titleRow->addStretch();
    layout->addLayout(titleRow);
    // The tree has the only stretch factor in the column, so it takes the spare height while the
    // memo stays at 60 pixels.
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_memoTitle);
    layout->addWidget(m_memo);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_save);
    // The stretch between the buttons holds Save at the left edge and Cancel at the right.
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_save, &ZPressButton::clicked, this, &PlanViewSetRight::saveSlot);
    connect(m_cancel, &ZPressButton::clicked, this, &PlanViewSetRight::cancelSlot);
    connect(m_tree, &CSearchTree::signalLeftDoubleClick, this, &PlanViewSetRight::treeDBClickSlot);
    // The tree waits for the filled map: asked and answered on the GUI thread.
    connect(
        m_tree, &CSearchTree::signalGetPlayState, this,
        [this](int deviceId, int channel, QMap<int, E_CHANNEL_STATE>& states) {
            Q_ASSERT(QThread::currentThread() == thread());
            // The same map reference is handed on, so whoever answers writes straight into the map
            // the tree passed in.
            emit signalGetPlayState(deviceId, channel, states);
        },
        Qt::DirectConnection);
}

void PlanViewSetRight::clearMemo() { m_memo->clear(); }
QString PlanViewSetRight::getMemo() const { return m_memo->toPlainText(); }
// Set as plain text, so a memo containing markup characters shows them as typed.
void PlanViewSetRight::setMemo(const QString& memo) { m_memo->setPlainText(memo); }

// Only a modified plan view has an id to send along; a new one gets its id while it is being
// saved.
void PlanViewSetRight::saveSlot()
{
    if (m_modify)
        emit ClickSavePlanviewSignalEx(m_planViewId);
    else
        emit ClickSavePlanviewSignal();
}

void PlanViewSetRight::cancelSlot() { emit cancel(); }

void PlanViewSetRight::treeDBClickSlot(TreeNodeData node)
{
    // A double-click on a node of another type sends no signal.
    if (node.nodeType != 1)
        return;
    PLAYDATA data;
    data.hwd = 0;
    // The stream type comes from the global play profile, not from the node; tableDragData copies
    // a PLAYDATA's bitType into the binding's frameType.
    data.bitType = GlobalDataCenter::getInstance()->getPlayProfile();
    data.wayNum = node.channel;
    data.deviceId = node.deviceId;
    // Windows are numbered from 1, so 0 names none of them.
    data.winIndex = 0;
    data.vscreenId = 0;
    data.groupId = node.groupId;
    emit play(data);
}
