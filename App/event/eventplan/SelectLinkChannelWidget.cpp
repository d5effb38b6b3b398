/*
 * Lets the operator gather channels in the right-hand tree by moving checked ones over from the
 * left, with ChannelShifting doing the moves both ways. The caller first hides channels that are
 * already linked, then runs the dialog. OK ends it with 1 if the right tree holds a channel, and a
 * confirmed cancel ends it with -1. The selection is read from the right tree itself, so the
 * caller must fetch it before destroying the dialog.
 */
#include "SelectLinkChannelWidget.h"
#include "frames/WindowDrag.h"

#include "CCommon.h"
#include "ChannelShifting.h"
#include "Theme.h"
#include "TwoTreeDialogLook.h"
#include "common/EventPrompt.h"
#include "devicetree/CSearchTree.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"
#include "resources/CoreResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Moves the tree from the dialog into the new panel, which owns it from then on. The style sheet
// selects the label by its object name, so the name has to be set to the same string.
QWidget* treePanel(QWidget* parent, const QString& title, const QString& objectName, QSize minimum, CSearchTree* tree)
{
    auto* panel = new QWidget(parent);
    panel->setFixedSize(385, 500);
    auto* label = new QLabel(title, panel);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("#%1{border-style:none;color:#ffffff;}").arg(objectName));
    label->setMinimumSize(minimum);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    label->setFont(font);
    tree->setParent(panel);
    tree->setFixedWidth(385);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label);
    column->addWidget(tree);
    return panel;
}

// Shared by both trees; they differ here just in the mode handed to refreshTree.
void setUpTree(CSearchTree* tree, int mode)
{
    tree->setCheckable(true, false);
    tree->setDragChannelEnabled(false);
    tree->setSkinStyle(3);
    tree->refreshTree(mode);
}

// The picture is loaded at once and forced to 10x18 without keeping its proportions.
ZPressButton* arrowButton(QWidget* parent, const QString& text, const QString& picture)
{
    auto* button = new ZPressButton(text, parent);
    button->setFixedSize(110, 28);
    button->setIcon(QIcon(QPixmap(picture).scaled(10, 18)));
    button->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    return button;
}
}  // namespace

SelectLinkChannelWidget::SelectLinkChannelWidget(QWidget* parent)
    : ShadowPop(parent)
{
    WindowDrag::install(this);
    setTitle(tr("Select Link Channel"));
    // Of the 960 width, margins take 40 and the two panels 770, which leaves 150 for the arrow
    // column: 110 for the buttons and the rest for spacing. Widening a panel means widening the
    // dialog.
    setFixedSize(960, 640);
    m_choice = new CSearchTree(this);
    m_selected = new CSearchTree(this);
    setUpTree(m_choice, 6);
    // Follows the refresh that fills the tree, and applies to the choice side alone.
    m_choice->hideEmptyDevices();
    setUpTree(m_selected, 10);
    m_leftPanel = treePanel(this, tr("Device"), QStringLiteral("m_lbDevice"), QSize(35, 23), m_choice);
    m_rightPanel = treePanel(this, tr("Selected"), QStringLiteral("m_lbSelectedList"), QSize(45, 23), m_selected);

    // Must come before arrowButton, which reads its pixmap straight from a resource path; a path
    // not yet registered would give a null pixmap and a button without an arrow.
    orvane::ensureCoreResources();
    ZPressButton* shiftIn = arrowButton(this, tr("Shift In"), QStringLiteral(":/iconButton/arrow_right"));
    ZPressButton* shiftOut = arrowButton(this, tr("Shift Out"), QStringLiteral(":/iconButton/arrow_left"));
    m_ok = new ZPressButton(tr("OK"), this);
    auto* cancel = new ZPressButton(tr("Cancel"), this);
    for (ZPressButton* b : {m_ok, cancel}) {
        b->setFixedSize(150, 28);
        b->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    }
    auto* middle = new QVBoxLayout();
    middle->addStretch();
    middle->addWidget(shiftIn);
    middle->addSpacing(20);
    middle->addWidget(shiftOut);
    middle->addStretch();
    auto* trees = new QHBoxLayout();
    trees->addWidget(m_leftPanel);
    trees->addLayout(middle);
    trees->addWidget(m_rightPanel);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addSpacing(20);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 50, 20, 15);
    column->addLayout(trees);
    column->addSpacing(10);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &SelectLinkChannelWidget::okSlot);
    connect(cancel, &QPushButton::clicked, this, &SelectLinkChannelWidget::cancelSlot);
    // Closing through the frame takes the same way as Cancel and so asks for confirmation too.
    connect(this, &ShadowPop::signalClose, this, &SelectLinkChannelWidget::cancelSlot);
    connect(shiftIn, &QPushButton::clicked, this, &SelectLinkChannelWidget::SlotShiftIn);
    connect(shiftOut, &QPushButton::clicked, this, &SelectLinkChannelWidget::SlotShiftOut);
    connect(m_choice, &CSearchTree::signalItemCheckedForGroupSet, this, &SelectLinkChannelWidget::SlotUpdateSelectNum);
}

// Affects the left tree alone, and has to be called before the dialog runs to keep the channel
// from being offered.
void SelectLinkChannelWidget::hideLinkedChannel(int channelKey)
{
    m_choice->hideChannel(channelKey);
}

// Copies field by field, because the tree's svc::ChannelRecord is a different type from the event
// plan's record. The tree's keys are kept, so a channel appears once. Check marks are not
// consulted here: what counts is being in the right-hand tree.
QMap<int, ChannelRecord> SelectLinkChannelWidget::selectedChannels() const
{
    QMap<int, ChannelRecord> result;
    const QMap<int, svc::ChannelRecord> all = m_selected->allChannels();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        ChannelRecord record;
        record.myGroup = it->myGroup;
        record.name = it->name;
        record.myDevice = it->myDevice;
        record.waynum = it->waynum;
        record.style = it->style;
        // Starting settings for a new link, the same for all channels and not taken from the tree;
        // the link table is where the operator changes them.
        record.runFlagA = true;
        record.runFlagB = false;
        record.runValue = 1;
        result.insert(it.key(), record);
    }
    return result;
}

// Source tree first, target second; shifting out swaps the two.
void SelectLinkChannelWidget::SlotShiftIn() { ChannelShifting::shiftIn(m_choice, m_selected); }
void SelectLinkChannelWidget::SlotShiftOut() { ChannelShifting::shiftOut(m_selected, m_choice); }
void SelectLinkChannelWidget::SlotUpdateSelectNum(QList<TreeNodeData>) {}

// Result 1 therefore promises at least one selected channel. With an empty right tree the dialog
// stays open after the prompt.
void SelectLinkChannelWidget::okSlot()
{
    if (m_selected->channelCount() > 0) {
        done(1);
        return;
    }
    EventPrompt::ask(tr("Please Select a channel first!"), ZMessageBox::Ok);
}

// Asks even when nothing was selected. Answering No keeps the dialog and its trees as they are; -1
// differs from the 1 the caller waits for, so the selection is dropped.
void SelectLinkChannelWidget::cancelSlot()
{
    if (EventPrompt::ask(tr("Are you sure to cancel without save?"), ZMessageBox::Yes | ZMessageBox::No) ==
        ZMessageBox::Yes) {
        done(-1);
    }
}

void SelectLinkChannelWidget::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the panel drawing lands on top of its frame.
    ShadowPop::paintEvent(event);
    QPainter painter(this);
    paintTwoTreeDialog(painter, this, {m_leftPanel, m_rightPanel});
}
