#include "CopyDeviceWidget.h"
#include "frames/WindowDrag.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "ChannelShifting.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "Theme.h"
#include "TwoTreeDialogLook.h"
#include "common/EventPrompt.h"
#include "common/EventTexts.h"
#include "devicetree/CSearchTree.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"
#include "resources/CoreResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
ZPressButton* colouredButton(QWidget* parent, const QString& text, QSize size, const QString& picture = QString())
{
    auto* button = new ZPressButton(text, parent);
    button->setFixedSize(size);
    if (!picture.isEmpty()) {
        button->setIcon(QIcon(QPixmap(picture).scaled(10, 18)));
    }
    button->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    return button;
}

QWidget* panel(QWidget* parent, const QString& title, const QString& objectName, CSearchTree* tree)
{
    auto* box = new QWidget(parent);
    box->setFixedSize(385, 500);
    auto* header = new QLabel(title, box);
    header->setObjectName(objectName);
    header->setStyleSheet(QStringLiteral("#%1{border-style:none;color:#ffffff;}").arg(objectName));
    header->setAlignment(Qt::AlignCenter);
    header->setFixedHeight(36);
    header->setAutoFillBackground(true);
    QPalette strip = header->palette();
    strip.setColor(QPalette::Window, Theme::instance()->labelBgColor());
    header->setPalette(strip);
    tree->setParent(box);
    tree->setFixedWidth(385);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(tree);
    return box;
}

// "Device-name" of a video channel (its own name when the device is online), "-alarmN" of
// an alarm input; empty for other types and for devices that have gone.
QString describeChannel(int channelKey, const QString& videoWord, const QString& alarmWord)
{
    int device = 0;
    int channel = 0;
    int type = 0;
    CCommon::SplitChannelKey(channelKey, device, channel, type);
    DeviceRecord record;
    if (!CDevManager::GetInstance()->GetDeviceInfo(device, record)) {
        return {};
    }
    if (type == 1) {
        const QString own = record.loginState == 1 ? EventTexts::channelName(record, channel) : QString();
        if (!own.isEmpty()) {
            return record.name + QLatin1Char('-') + own;
        }
        return record.name + QLatin1Char('-') + videoWord + QString::number(channel);
    }
    if (type == 2) {
        return record.name + QLatin1Char('-') + alarmWord + QString::number(channel);
    }
    return {};
}
}  // namespace

QString describeEventPlanChannel(int channelKey, bool forCopyToDevice)
{
    return forCopyToDevice ? describeChannel(channelKey, CopyDeviceWidget::tr("channel"), CopyDeviceWidget::tr("alarm"))
                           : describeChannel(channelKey, QString(), QStringLiteral("alarm"));
}

CopyDeviceWidget::CopyDeviceWidget(QWidget* parent)
    : ShadowPop(parent)
{
    WindowDrag::install(this);
    setTitle(tr("Copy To Device"));
    setFixedSize(960, 730);
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    auto* store = EventPlanDataTransferStation::getInstance();
    m_channel = new QLabel(tr("Current Channel: ") + describeEventPlanChannel(store->currentChannel(), true), this);
    m_event = new QLabel(tr("Current Event: ") + EventPlanManage::getInstance()->getEventTypeName(store->currentAlarmType()),
                         this);
    QFont infoFont(QStringLiteral("微软雅黑"));
    infoFont.setPixelSize(14);
    for (QLabel* l : {m_channel, m_event}) {
        l->setFont(infoFont);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    auto* star = new QLabel(QStringLiteral("*"), this);
    star->setStyleSheet(QStringLiteral("color:#ff0000;"));
    auto* copyTo = new QLabel(tr("Copy To Device: "), this);

    m_devices = new CSearchTree(this);
    m_devices->setDragChannelEnabled(false);
    m_devices->setCheckable(true, true);
    m_devices->setSkinStyle(3);
    m_devices->refreshTree(6);
    m_devices->hideEmptyDevices();
    m_selected = new CSearchTree(this);
    m_selected->setDragChannelEnabled(false);
    m_selected->setCheckable(true, false);
    m_selected->setSkinStyle(3);
    m_selected->refreshTree(10);
    m_leftPanel = panel(this, tr("Device"), QStringLiteral("m_lbDevice"), m_devices);
    m_rightPanel = panel(this, tr("Selected"), QStringLiteral("m_lbSelectedList"), m_selected);

    orvane::ensureCoreResources();
    ZPressButton* shiftIn = colouredButton(this, tr("Shift In"), QSize(110, 28), QStringLiteral(":/iconButton/arrow_right"));
    ZPressButton* shiftOut = colouredButton(this, tr("Shift Out"), QSize(110, 28), QStringLiteral(":/iconButton/arrow_left"));
    m_ok = colouredButton(this, tr("OK"), QSize(130, 28));
    m_cancel = colouredButton(this, tr("Cancel"), QSize(130, 28));
    auto* tipPicture = new QLabel(this);
    tipPicture->setPixmap(QPixmap(QStringLiteral(":/eventplanNew/tip")));
    auto* tip = new QLabel(tr("After copying, event subscription will be automatically enabled"), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 50, 20, 15);
    column->addWidget(m_channel);
    column->addWidget(m_event);
    auto* copyRow = new QHBoxLayout();
    copyRow->addWidget(star);
    copyRow->addWidget(copyTo);
    copyRow->addStretch();
    column->addLayout(copyRow);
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
    column->addLayout(trees);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(tipPicture);
    bottom->addWidget(tip);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    column->addLayout(bottom);

    connect(m_ok, &QPushButton::clicked, this, &CopyDeviceWidget::okSlot);
    connect(m_cancel, &QPushButton::clicked, this, &CopyDeviceWidget::cancelSlot);
    connect(this, &ShadowPop::signalClose, this, &CopyDeviceWidget::cancelSlot);
    connect(shiftIn, &QPushButton::clicked, this, &CopyDeviceWidget::SlotShiftIn);
    connect(shiftOut, &QPushButton::clicked, this, &CopyDeviceWidget::SlotShiftOut);
    connect(m_devices, &CSearchTree::signalItemCheckedForGroupSet, this, &CopyDeviceWidget::SlotUpdateSelectNum);
}

QString CopyDeviceWidget::channelText() const { return m_channel->text(); }
QString CopyDeviceWidget::eventText() const { return m_event->text(); }

QList<int> CopyDeviceWidget::selectedChannels() const
{
    return m_selected->allChannels().keys();
}

void CopyDeviceWidget::SlotShiftIn() { ChannelShifting::shiftIn(m_devices, m_selected); }
void CopyDeviceWidget::SlotShiftOut() { ChannelShifting::shiftOut(m_selected, m_devices); }
void CopyDeviceWidget::SlotUpdateSelectNum(QList<TreeNodeData>) {}

void CopyDeviceWidget::okSlot()
{
    if (m_selected->channelCount() > 0) {
        done(1);
        return;
    }
    EventPrompt::ask(tr("Please Select a alarm first!"), ZMessageBox::Ok);
}

void CopyDeviceWidget::cancelSlot()
{
    if (EventPrompt::ask(tr("Are you sure to cancel without save?"), ZMessageBox::Yes | ZMessageBox::No) ==
        ZMessageBox::Yes) {
        done(-1);
    }
}

void CopyDeviceWidget::paintEvent(QPaintEvent* event)
{
    ShadowPop::paintEvent(event);
    QPainter painter(this);
    paintTwoTreeDialog(painter, this, {m_leftPanel, m_rightPanel});
}
