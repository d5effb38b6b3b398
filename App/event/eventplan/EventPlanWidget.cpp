#include "EventPlanWidget.h"

#include "AlarmSubscribeManage.h"
#include "CCommon.h"
#include "CopyDeviceWidget.h"
#include "CopyPlanWidget.h"
#include "EventPlanDataTransferStation.h"
#include "EventPlanManage.h"
#include "EventPlanSteps.h"
#include "Theme.h"
#include "busy/BusyWidget.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"
#include "resources/EventResources.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// How often the busy indicator's time-out repeats while a save runs; the save ends the
// cover, not the time-out.
constexpr int kSaveCoverMs = 2000;

EventPlanWidget::DialogRunner& dialogRunner()
{
    static EventPlanWidget::DialogRunner runner;
    return runner;
}

int runDialog(QDialog* dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog->exec();
}

QLabel* legendText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

QLabel* legendPicture(const QString& picture, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap(picture).scaled(14, 14, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return label;
}
}  // namespace

#ifdef ORVANE_TEST_HOOKS
void EventPlanWidget::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}
#endif

EventPlanWidget::EventPlanWidget(QWidget* parent)
    : DropShadowWidget(parent)
{
    initEventResources();
    setMinimumSize(352, 288);
    setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));

    m_icon = new QLabel(this);
    m_icon->setGeometry(5, 5, 30, 30);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/toolWidget/yuan_eventplan")).scaled(30, 30));
    m_title = new QLabel(tr("Event Plan"), this);
    m_title->setGeometry(50, 5, 150, 35);
    m_close = new PushButton(this);
    m_close->setPicName(QStringLiteral(":/sysButton/close"));
    m_close->setToolTip(tr("Close"));
    m_max = new PushButton(this);
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    m_return = new PushButton(this);
    m_return->setPicName(QStringLiteral(":/sysButton/returntowidget"));
    m_return->setToolTip(tr("Return"));

    m_save = new ZPressButton(tr("Save"), this);
    m_copyDevice = new ZPressButton(tr("Copy To Device"), this);
    m_copyPlanButton = new ZPressButton(tr("Copy To Plan"), this);
    for (ZPressButton* b : {m_save, m_copyDevice, m_copyPlanButton}) {
        b->setFixedSize(110, 24);
        b->setButtonColors(Theme::instance()->selectedColor(), Theme::instance()->selectedColor(), Qt::white);
    }

    m_channelStep = new SelectChannelWidget(this);
    m_planStep = new SelectPlanWidget(this);
    m_planStep->setFixedWidth(280);
    m_configStep = new EventConfigWidget(this);
    m_copyPlan = new CopyPlanWidget();

    auto* steps = new QHBoxLayout();
    steps->setSpacing(5);
    steps->setContentsMargins(10, 10, 10, 0);
    steps->addWidget(m_channelStep);
    steps->addWidget(m_planStep);
    steps->addWidget(m_configStep);
    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(10);
    bottom->setContentsMargins(18, 10, 18, 0);
    bottom->addWidget(legendText(tr("Explain: "), this));
    const QPair<QString, QString> legend[3] = {
        {QStringLiteral(":/eventplanNew/yes"), tr("Indicates that the event is subscribed")},
        {QStringLiteral(":/eventplanNew/on"), tr("Indicates that it is enabled")},
        {QStringLiteral(":/eventplanNew/off"), tr("Indicates that it is disabled")},
    };
    for (const auto& entry : legend) {
        auto* pair = new QHBoxLayout();
        pair->setSpacing(2);
        pair->addWidget(legendPicture(entry.first, this));
        pair->addWidget(legendText(entry.second, this));
        bottom->addLayout(pair);
    }
    bottom->addStretch();
    bottom->addWidget(m_copyPlanButton);
    bottom->addSpacing(2);
    bottom->addWidget(m_copyDevice);
    bottom->addSpacing(2);
    bottom->addWidget(m_save);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->addLayout(steps);
    m_mainLayout->addLayout(bottom);

    m_cover = new QWidget(this);
    m_cover->setAttribute(Qt::WA_StyledBackground);
    m_cover->setStyleSheet(
        QStringLiteral("QWidget{background-color:rgba(230,230,230,0.4);border-style:solid;border-width:1px;}"));
    m_cover->hide();
    m_busy = new BusyWidget(this);
    m_busy->hide();
    m_saveProgress = new QLabel(this);
    m_saveProgress->setAlignment(Qt::AlignCenter);
    m_saveProgress->setStyleSheet(QStringLiteral("QLabel{color:#3a3a3a;background:transparent;font-size:14px;}"));
    m_saveProgress->hide();
    m_saveWatcher = new QFutureWatcher<SaveOutcome>(this);
    connect(m_saveWatcher, &QFutureWatcher<SaveOutcome>::finished, this, [this] {
        const SaveOutcome outcome = m_saveWatcher->result();
        m_lastSaveOk = outcome.ok;
        m_failedChannels = outcome.failedChannels;
        slotSaveSuccess();
    });

    m_planStep->setMaskVisible(true);
    m_configStep->setMaskVisible(true);
    layOutTitle();

    connect(m_close, &QPushButton::clicked, this, &EventPlanWidget::closeClicked);
    connect(m_max, &QPushButton::clicked, this, &EventPlanWidget::maxClicked);
    connect(m_return, &QPushButton::clicked, this, &EventPlanWidget::returnToParentSlot);
    connect(m_copyDevice, &QPushButton::clicked, this, &EventPlanWidget::onSlotCopyDev);
    connect(m_copyPlanButton, &QPushButton::clicked, this, &EventPlanWidget::onSlotCopyPlan);
    connect(m_save, &QPushButton::clicked, this, &EventPlanWidget::onSlotSaveAlarmData);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &EventPlanWidget::onSlotChangedSkin);
    connect(m_channelStep, &SelectChannelWidget::signalItemSeleted, this, &EventPlanWidget::onSlotItemSelected);
    connect(m_planStep, &SelectPlanWidget::signalAlarmClicked, this, &EventPlanWidget::onSlotAlarmClicked);
    connect(m_configStep, &EventConfigWidget::changeSwitchState, this, &EventPlanWidget::onSlotChangeSwitchState);
}

EventPlanWidget::~EventPlanWidget()
{
    // The subscription store must not go while a save still writes through it.
    m_saveWatcher->waitForFinished();
    delete m_copyPlan;
}

bool EventPlanWidget::coverShown() const
{
    return !m_cover->isHidden();
}

void EventPlanWidget::refreshMarks()
{
    QMap<int, bool> states;
    if (EventPlanDataTransferStation::getInstance()->getSubscribedStates(states) == 1) {
        for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
            m_planStep->setSubscribedMark(it.value(), it.key());
        }
    }
}

void EventPlanWidget::onSlotItemSelected(TreeNodeData node)
{
    if (node.nodeType == 0) {
        return;
    }
    m_saved = false;
    auto* store = EventPlanDataTransferStation::getInstance();
    store->setCurrentAlarmType(0);
    store->setCurrentChannel(CCommon::MakeChannelKey(node.deviceId, node.channel, node.nodeType));
    m_planStep->setMaskVisible(false);
    m_planStep->reset();
    m_planStep->resetScroll();
    refreshMarks();
    m_configStep->setMaskVisible(false);
    m_configStep->reset();
}

void EventPlanWidget::onSlotAlarmClicked()
{
    m_configStep->refresh();
}

void EventPlanWidget::onSlotChangeSwitchState(bool on)
{
    m_planStep->setSubscribedMark(on, EventPlanDataTransferStation::getInstance()->currentAlarmType());
}

bool EventPlanWidget::checkCopyPossible()
{
    auto* store = EventPlanDataTransferStation::getInstance();
    if (store->currentChannel() == 0) {
        EventPrompt::ask(tr("Please select a Channel first!"), ZMessageBox::Ok);
        return false;
    }
    if (store->currentAlarmType() == 0) {
        EventPrompt::ask(tr("Please select a alarm first!"), ZMessageBox::Ok);
        return false;
    }
    if (EventPlanDataTransferStation::isMainAlarmType(store->currentAlarmType())) {
        EventPrompt::ask(tr("Can't copy the main alarm type"), ZMessageBox::Ok);
        return false;
    }
    return true;
}

void EventPlanWidget::onSlotCopyDev()
{
    if (!checkCopyPossible()) {
        return;
    }
    auto* dialog = new CopyDeviceWidget();
    if (runDialog(dialog) == 1) {
        EventPlanDataTransferStation::getInstance()->copyToChannels(dialog->selectedChannels());
        EventPrompt::ask(tr("Copy Successful!"), ZMessageBox::Ok);
    }
    delete dialog;
    // A copy onto the current channel replaces the item the tabs show.
    if (!m_configStep->placeholderShown()) {
        m_configStep->refresh();
    }
}

void EventPlanWidget::onSlotCopyPlan()
{
    if (!checkCopyPossible()) {
        return;
    }
    auto* store = EventPlanDataTransferStation::getInstance();
    m_copyPlan->setInfo(describeEventPlanChannel(store->currentChannel(), false),
                        EventPlanManage::getInstance()->getEventTypeName(store->currentAlarmType()));
    if (runDialog(m_copyPlan) == 1) {
        store->copyToAlarmTypes(m_copyPlan->selectedAlarmTypes());
        EventPrompt::ask(tr("Copy Successful!"), ZMessageBox::Ok);
    }
    refreshMarks();
    m_copyPlan->reset();
}

void EventPlanWidget::onSlotSaveAlarmData()
{
    if (m_saveWatcher->isRunning()) {
        return;
    }
    m_failedChannels.clear();
    // The records are taken here, so that edits made while the save runs cannot reach it;
    // the writing of a thousand channels runs on a worker and the page stays painted.
    const QList<SubscriptionSave> saves = EventPlanDataTransferStation::getInstance()->prepareSave();
    m_save->setEnabled(false);
    m_cover->raise();
    m_cover->show();
    m_busy->raise();
    m_busy->show();
    m_busy->startBusy(kSaveCoverMs);
    showSaveProgress(0, saves.size());
    m_saveProgress->raise();
    m_saveProgress->show();
    QPointer<EventPlanWidget> page(this);
    auto progress = [page](int done, int total) {
        // Told every few channels: the label need not follow each one.
        if (done != total && done % 25 != 0) {
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [page, done, total] {
                if (page) {
                    page->showSaveProgress(done, total);
                }
            },
            Qt::QueuedConnection);
    };
    m_saveWatcher->setFuture(QtConcurrent::run([saves, progress] {
        SaveOutcome outcome;
        outcome.ok = AlarmSubscribeManage::getInstance()->saveSubscriptions(saves, &outcome.failedChannels, progress);
        return outcome;
    }));
}

void EventPlanWidget::showSaveProgress(int done, int total)
{
    m_saveProgress->setText(tr("Saving alarm data: %1 / %2 channels").arg(done).arg(total));
}

bool EventPlanWidget::isSaving() const
{
    return m_saveWatcher->isRunning();
}

void EventPlanWidget::slotSaveSuccess()
{
    m_busy->stopBusy();
    m_busy->hide();
    m_saveProgress->hide();
    m_save->setEnabled(true);
    m_cover->hide();
    m_cover->lower();
    if (!m_lastSaveOk) {
        // The operator must know which channels still hold their old plans; the edits
        // stay on the page so that Save can be tried again.
        QStringList names;
        for (int key : m_failedChannels) {
            const QString name = describeEventPlanChannel(key, true);
            names << (name.isEmpty() ? QString::number(key) : name);
        }
        EventPrompt::ask(tr("Save alarm data failed for: %1").arg(names.join(QStringLiteral(", "))), ZMessageBox::Ok);
        emit saveFinished(false);
        return;
    }
    EventPrompt::ask(tr("Save alarm data successful!"), ZMessageBox::Ok);
    m_saved = true;
    emit saveFinished(true);
    emit closeWindow();
}

void EventPlanWidget::discardChanges()
{
    m_planStep->setMaskVisible(true);
    m_configStep->setMaskVisible(true);
    m_planStep->reset();
    m_configStep->reset();
    m_channelStep->clearSelection();
    EventPlanDataTransferStation::getInstance()->clear();
    m_saved = true;
}

void EventPlanWidget::setDragOutOn()
{
    m_dragOut = true;
    layOutTitle();
}

void EventPlanWidget::setDragOutOff()
{
    m_dragOut = false;
    layOutTitle();
}

void EventPlanWidget::layOutTitle()
{
    if (m_dragOut) {
        m_mainLayout->setContentsMargins(0, 39, 0, 0);
    } else {
        m_mainLayout->setContentsMargins(5, 5, 5, 5);
    }
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_close),
                       static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_return)}) {
        w->setVisible(m_dragOut);
    }
    int x = width();
    for (PushButton* b : {m_close, m_max, m_return}) {
        x -= b->width();
        b->move(x, 0);
    }
}

void EventPlanWidget::closeClicked()
{
    m_maximised = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    emit closeWindow();
}

void EventPlanWidget::returnToParentSlot()
{
    m_maximised = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
    emit returnToWidget();
}

void EventPlanWidget::maxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (m_maximised) {
        showNormal();
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_max->setToolTip(tr("Max"));
        m_maximised = false;
    } else {
        showFullScreen();
        m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore")
                                      : QStringLiteral(":/skin_sysButton/restore"));
        m_max->setToolTip(tr("Restore"));
        m_maximised = true;
    }
}

void EventPlanWidget::onSlotChangedSkin(bool defaultSkin)
{
    m_return->setPicName(defaultSkin ? QStringLiteral(":/sysButton/returntowidget")
                                     : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_max->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}

void EventPlanWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), theme->backColor());
    if (!m_dragOut) {
        return;
    }
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
        return;
    }
    // A picture skin covers the whole window, title band included, as on the other pages.
    const QPixmap skin = theme->skinPixmap(false);
    if (!skin.isNull()) {
        painter.drawPixmap(rect(), skin);
    }
}

void EventPlanWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    m_busy->move(width() / 2 - m_busy->width() / 2 + 20, height() / 2 - m_busy->height() / 2 + 20);
    m_cover->setGeometry(0, 0, width() - 1, height() - 1);
    m_saveProgress->setGeometry(0, m_busy->y() + m_busy->height() + 8, width(), 24);
    layOutTitle();
}
