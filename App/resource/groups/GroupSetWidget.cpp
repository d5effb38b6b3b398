#include "GroupSetWidget.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "devicetree/CSearchTree.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"
#include "resources/CoreResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

GroupSetWidget::GroupSetWidget(QWidget* parent) : ResourcePop(parent)
{
    setFixedSize(1065, 700);
    setTitle(tr("Add Group"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setFixedSize(350, 25);
    m_nameEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_nameEdit->setStyleSheet(QStringLiteral("QLineEdit{background:#ffffff;color:#000000;}"));
    m_deviceTree = new CSearchTree(this);
    m_deviceTree->setDragChannelEnabled(true);
    m_deviceTree->setCheckable(true, true);
    m_deviceTree->setSkinStyle(0);
    m_deviceTree->refreshTree(1);
    m_deviceTree->detachCloudRoot();
    m_deviceTree->hideEmptyDevices();
    m_selectedTree = new CSearchTree(this);
    m_selectedTree->setDragChannelEnabled(false);
    m_selectedTree->setCheckable(true, false);
    m_selectedTree->setSkinStyle(0);
    m_selectedTree->refreshTree(10);
    m_selectedTree->detachCloudRoot();

    auto label = [&](const QString& text, const char* name, bool centred) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
        l->setStyleSheet(centred ? QStringLiteral("color:#ffffff;font-size:14px;") : QStringLiteral("color:#ffffff;"));
        return l;
    };
    Theme* theme = Theme::instance();
    auto button = [&](const QString& text, int width) {
        auto* b = new ZPressButton(text, this);
        b->setFixedSize(width, 28);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
        return b;
    };
    m_ok = button(tr("OK"), 150);
    m_cancel = button(tr("Cancel"), 150);
    orvane::ensureCoreResources();
    m_shiftIn = button(tr("Shift In"), 110);
    m_shiftIn->setIcon(QIcon(QStringLiteral(":/iconButton/arrow_right")));
    m_shiftOut = button(tr("Shift Out"), 110);
    m_shiftOut->setIcon(QIcon(QStringLiteral(":/iconButton/arrow_left")));

    auto panel = [&](QLabel* title, CSearchTree* tree) {
        auto* w = new QWidget(this);
        w->setFixedSize(385, 500);
        auto* c = new QVBoxLayout(w);
        c->setContentsMargins(1, 1, 1, 1);
        title->setParent(w);
        c->addWidget(title);
        tree->setParent(w);
        tree->setFixedWidth(383);
        c->addWidget(tree);
        return w;
    };
    m_leftPanel = panel(label(tr("Device"), "m_lbDevice", true), m_deviceTree);
    m_rightPanel = panel(label(tr("Selected List"), "m_lbSelectedList", true), m_selectedTree);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(label(tr("Group Name: "), "m_lbtitleName", false));
    nameRow->addWidget(m_nameEdit);
    nameRow->addStretch(1);
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(label(tr("Select Resource: "), "m_lbtitleSelect", false));
    selectRow->addStretch(1);
    auto* shiftColumn = new QVBoxLayout;
    shiftColumn->addStretch(1);
    shiftColumn->addWidget(m_shiftIn);
    shiftColumn->addSpacing(20);
    shiftColumn->addWidget(m_shiftOut);
    shiftColumn->addStretch(1);
    auto* panels = new QHBoxLayout;
    panels->addStretch(1);
    panels->addWidget(m_leftPanel);
    panels->addSpacing(20);
    panels->addLayout(shiftColumn);
    panels->addSpacing(20);
    panels->addWidget(m_rightPanel);
    panels->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addSpacing(20);
    buttons->addWidget(m_cancel);
    buttons->addSpacing(30);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 50, 20, 15);
    column->addLayout(nameRow);
    column->addLayout(selectRow);
    column->addLayout(panels);
    column->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &GroupSetWidget::okSlot);
    connect(m_cancel, &QPushButton::clicked, this, &GroupSetWidget::cancelSlot);
    connect(this, &ShadowPop::signalClose, this, &GroupSetWidget::cancelSlot);
    connect(m_shiftIn, &QPushButton::clicked, this, &GroupSetWidget::SlotShiftIn);
    connect(m_shiftOut, &QPushButton::clicked, this, &GroupSetWidget::SlotShiftOut);
    connect(m_deviceTree, &CSearchTree::signalItemCheckedForGroupSet, this, &GroupSetWidget::SlotUpdateSelectNum);
}

void GroupSetWidget::setMode(int mode, int groupId)
{
    m_mode = mode;
    m_groupId = groupId;
    if (mode == 1) {
        setTitle(tr("Add Group"));
        m_nameEdit->setText(tr("Group_") + QString::number(groupId));
        return;
    }
    if (mode != 2)
        return;
    setTitle(tr("Modify Group"));
    GroupRecord group;
    CDevManager::GetInstance()->GetGroupInfo(groupId, group);
    m_nameEdit->setText(group.name);
    for (auto it = group.channels.cbegin(); it != group.channels.cend(); ++it) {
        for (const ChannelRecord& channel : it.value())
            m_selectedTree->addChannelNode(CCommon::MakeChannelKey(channel.myDevice, channel.waynum, channel.style),
                                           groupId, group.name);
    }
}

void GroupSetWidget::SlotShiftIn()
{
    QList<svc::ChannelRecord> checked;
    m_deviceTree->getCheckedChannels(checked, false);
    m_deviceTree->hideCheckedChannels();
    for (const svc::ChannelRecord& channel : checked)
        m_selectedTree->addChannelNode(CCommon::MakeChannelKey(channel.myDevice, channel.waynum, channel.style), m_groupId,
                                       m_nameEdit->text());
}

void GroupSetWidget::SlotShiftOut()
{
    QList<svc::ChannelRecord> checked;
    m_selectedTree->getCheckedChannels(checked, false);
    for (const svc::ChannelRecord& channel : checked) {
        const int key = CCommon::MakeChannelKey(channel.myDevice, channel.waynum, channel.style);
        m_selectedTree->removeChannelNode(key);
        m_deviceTree->showChannel(key);
    }
}

void GroupSetWidget::SlotUpdateSelectNum(QList<TreeNodeData>) {}

void GroupSetWidget::okSlot()
{
    const QString name = m_nameEdit->text();
    if (name.isEmpty()) {
        resource::tell(tr("The group name is empty!"), tr("Empty name!"));
        return;
    }
    if (m_selectedTree->channelCount() == 0) {
        resource::tell(tr("The group is empty!"), tr("Empty Group!"));
        return;
    }
    QMap<int, GroupRecord> groups;
    CDevManager::GetInstance()->GetGroupMap(groups);
    for (const GroupRecord& other : groups) {
        if (other.name != name)
            continue;
        if (m_mode == 1 || (m_mode == 2 && other.groupId != m_groupId)) {
            resource::tell(tr("The group name is repeated!"));
            return;
        }
        break;
    }
    GroupRecord record;
    record.groupId = m_groupId;
    record.name = name;
    record.myGroup = 0;
    record.GroupType = 1;
    const QMap<int, svc::ChannelRecord> channels = m_selectedTree->allChannels();
    for (const svc::ChannelRecord& c : channels) {
        ChannelRecord channel;
        channel.myGroup = m_groupId;
        channel.name = c.name;
        channel.myDevice = c.myDevice;
        channel.waynum = c.waynum;
        channel.style = c.style;
        channel.runFlagA = c.runFlagA;
        channel.runFlagB = c.runFlagB;
        channel.runValue = c.runValue;
        record.channels[channel.myDevice].append(channel);
    }
    if (m_mode == 1)
        CDevManager::GetInstance()->AddGroup(record);
    else if (m_mode == 2)
        CDevManager::GetInstance()->ModifyGroup(record);
    done(1);
}

void GroupSetWidget::cancelSlot()
{
    if (m_mode == 2 &&
        !(resource::ask(tr("Are you sure to cancel without save?"), ZMessageBox::Yes | ZMessageBox::No) & ZMessageBox::Yes))
        return;
    done(-1);
}

void GroupSetWidget::paintEvent(QPaintEvent*)
{
    Theme* theme = Theme::instance();
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(QRect(5, 5, w - 10, 33), theme->labelBgColor());
    painter.fillRect(QRect(5, 39, w - 10, h - 44), theme->contentColor());
    painter.setPen(theme->labelBgColor());
    painter.drawRect(4, 4, w - 8, h - 8);
    painter.setPen(QColor(128, 128, 128, 127));
    painter.drawRect(m_leftPanel->geometry().adjusted(-1, -1, 0, 0));
    painter.drawRect(m_rightPanel->geometry().adjusted(-1, -1, 0, 0));
}
