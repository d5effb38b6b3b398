/*
 * Runs cruises that send a channel's camera from preset to preset, and shows the points of the
 * chosen path. Timers, point queues, running paths and states are kept per channel key, so cruises
 * on several channels go on side by side while the panel shows one of them. The start button fills
 * a queue from the database and starts the timer; each timeout then sends the next point and sets
 * the wait that follows. A cruise ends by the same button or when the device reports that the live
 * view closed.
 */
#include "PointPatroWidget.h"

#include "CCommon.h"
#include "CruiseRouteTable.h"
#include "CruiseTimer.h"
#include "DeviceNotice.h"
#include "ModifyCruisePoint.h"
#include "PtzNotice.h"
#include "PtzResources.h"
#include "preset/SqlPresetDatabase.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int kPaths = 10;
constexpr int kGotoPreset = 21;
constexpr int kLiveClosed = 204;
// The first point is sent one second after the start; later waits come from the points themselves.
constexpr int kFirstStepMs = 1000;

QString pictureSheet(const QString& name)
{
    // arg() replaces both places of %1, so "stop" gives the pictures stop and stop_hover.
    return QStringLiteral("QPushButton{background:transparent;border:none;background-image:url(:/pointPatro/%1);}"
                          "QPushButton:hover,QPushButton:pressed{background:transparent;border:none;"
                          "background-image:url(:/pointPatro/%1_hover);}")
        .arg(name);
}
} // namespace

PointPatroWidget::PointPatroWidget(QWidget* parent) : QWidget(parent), m_font(QStringLiteral("Arial"))
{
    liveview::ensurePtzResources();
    m_font.setPixelSize(12);
    setFont(m_font);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_topRow = new QHBoxLayout();
    m_topRow->setContentsMargins(0, 0, 0, 0);
    m_tableRow = new QHBoxLayout();
    m_tableRow->setContentsMargins(0, 0, 0, 0);
    m_table = new CruiseRouteTable(this);
    // Owned by the widget (a window of its own) and deleted with it.
    m_modifyDialog = new ModifyCruisePoint(this);
    m_modifyDialog->hide();
    m_pathBox = new QComboBox(this);
    m_pathBox->setFixedSize(90, 20);
    m_pathBox->setFont(m_font);
    m_pathBox->setStyleSheet(QStringLiteral(
        "QComboBox{ color:#ffffff;background-color:transparent;border-style:solid;border-width:1px;border-radius:2px;"
        "border-color:#8f8f8f; }QComboBox::drop-down{ border:none;width:23px; }"
        "QComboBox::down-arrow{ image:url(:/common/down-arrow); }"
        "QListView{ color:#ffffff;background-color:#253143;border:0px; }"));
    for (int i = 1; i <= kPaths; ++i)
        m_pathBox->addItem(tr("path%1").arg(i));
    m_startButton = new QPushButton(this);
    m_startButton->setFixedSize(14, 15);
    m_modifyButton = new QPushButton(this);
    m_modifyButton->setFixedSize(16, 16);
    m_modifyButton->setEnabled(false);
    m_modifyButton->setToolTip(tr("Modify"));
    m_modifyButton->setStyleSheet(pictureSheet(QStringLiteral("modify")));
    showState(0);
    m_topRow->addWidget(m_pathBox);
    m_topRow->addWidget(m_startButton);
    m_topRow->addWidget(m_modifyButton);
    m_topRow->addStretch();
    m_tableRow->addWidget(m_table);
    m_mainLayout->addLayout(m_topRow);
    m_mainLayout->addLayout(m_tableRow);

    connect(m_pathBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PointPatroWidget::indexChangedSlot);
    connect(m_startButton, &QPushButton::clicked, this, &PointPatroWidget::startPatroClickedSlot);
    connect(m_table, &CruiseRouteTable::presetPointBind, this, &PointPatroWidget::setCurPrepointBindIdSlot);
    connect(m_modifyButton, &QPushButton::clicked, this, &PointPatroWidget::modifyPatroTimeSlot);
    connect(m_modifyDialog, &ModifyCruisePoint::saveData, this, &PointPatroWidget::savemodifyPatroTimeSlot);
    // These notices come from the shared CCommon object and are not limited to this panel's
    // channel, so the slot filters them.
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &PointPatroWidget::reciveDeviceNoticeSlot);
}

PointPatroWidget::~PointPatroWidget()
{
    // The timers are created without a parent, so they have to be deleted here.
    for (CruiseTimer* t : qAsConst(m_timers)) {
        t->stop();
        delete t;
    }
    m_timers.clear();
}

// A channel or path not used before reads as 0, which means stopped; 1 means cruising.
int PointPatroWidget::state(int key, int path) { return m_states[key][path]; }

void PointPatroWidget::showState(int s)
{
    const bool cruising = s == 1;
    m_startButton->setToolTip(cruising ? tr("Stop cruising") : tr("Start cruising"));
    m_startButton->setStyleSheet(pictureSheet(cruising ? QStringLiteral("stop") : QStringLiteral("start")));
}

QString PointPatroWidget::cruisingText(int path) const
{
    return tr("The path ") + QString::number(path) + tr(" is cruising!");
}

void PointPatroWidget::setControlsEnabled(bool on)
{
    m_pathBox->setEnabled(on);
    m_startButton->setEnabled(on);
    m_modifyButton->setEnabled(on);
}

bool PointPatroWidget::isCruising(int& path) const { return m_table->isCruising(path); }

void PointPatroWidget::removePresetFromPaths(int presetNo) { m_table->delPrepointSlot(presetNo); }

// Returns the points of a path, or an empty list if the database does not open or the path is not
// stored. Paths are stored under their number as text. With byChannelToo a path found by the
// channel key takes precedence over the one found by device and channel; starting a cruise uses
// this, while filling the table after a path change does not.
QList<PRESETPOINTBIND> PointPatroWidget::readPoints(int path, bool byChannelToo) const
{
    QList<PRESETPOINTBIND> points;
    SqlPresetDatabase db;
    if (!db.open())
        return points;
    const QString name = QString::number(path);
    CruisePathRecord row;
    bool found = db.getCruisePath(row, name, m_deviceId, m_channel);
    if (byChannelToo) {
        CruisePathRecord ofChannel;
        if (db.getCruisePathOfChannel(ofChannel, name, m_channelKey)) {
            row = ofChannel;
            found = true;
        }
    }
    if (found)
        db.getPresetPointBindsByPath(points, row.pathId);
    db.close();
    return points;
}

void PointPatroWidget::indexChangedSlot(int index)
{
    // Box entries count from 0 and paths from 1, so entry 0 is path 1.
    const int path = index + 1;
    m_table->setPathNumber(path);
    m_table->setPathName(QString::number(path));
    m_table->setRows(readPoints(path, false));
    // Key 0 means that no channel is set, so there is no state to show.
    if (m_channelKey != 0)
        showState(state(m_channelKey, path));
}

// Shows another channel with the same path still chosen. Cruises on the channel left behind keep
// running, since their timers are not touched, and the start button takes the state of the new
// channel.
void PointPatroWidget::setChannel(int deviceId, int channel, int channelKey)
{
    m_deviceId = deviceId;
    m_channel = channel;
    m_channelKey = channelKey;
    const int path = m_pathBox->currentIndex() + 1;
    m_table->setPathName(QString::number(path));
    m_table->setChannel(deviceId, channel, channelKey);
    showState(state(channelKey, path));
    m_table->reloadRows(channelKey);
}

void PointPatroWidget::stopCruise(int key, int path)
{
    // The timer is stopped but stays in m_timers, so the next start on this channel uses it again.
    if (CruiseTimer* t = m_timers.value(key))
        t->stop();
    m_running[key] = 0;
    m_table->setCruiseState(key, path, 0);
    m_states[key][path] = 0;
}

void PointPatroWidget::startPatroClickedSlot()
{
    const int key = m_channelKey;
    const int path = m_pathBox->currentIndex() + 1;
    if (key != 0) {
        if (state(key, path) == 1) {
            stopCruise(key, path);
        } else if (state(key, path) == 0) {
            // A channel has one timer and one queue, so a second path would overwrite the first.
            // Any running path of this channel therefore blocks the start and is named in the
            // notice.
            for (int i = 1; i <= kPaths; ++i) {
                if (state(key, i) == 1) {
                    PtzNotice::show(cruisingText(i));
                    return;
                }
            }
            const QList<PRESETPOINTBIND> points = readPoints(path, true);
            if (points.isEmpty()) {
                PtzNotice::show(tr("This path does not add any preset points!"), tr("Preset point blank"));
                return;
            }
            // The queue is a copy taken at the start, so points changed in the database later take
            // effect at the next start.
            m_queues[key] = points;
            CruiseTimer* t = m_timers.value(key);
            if (!t) {
                t = new CruiseTimer();
                t->setChannelKey(key);
                // The int overload of timeout hands over the channel key, which lets one slot
                // serve the timers of all channels.
                connect(t, qOverload<int>(&CruiseTimer::timeout), this, &PointPatroWidget::timerSlot);
                m_timers.insert(key, t);
            }
            t->start(kFirstStepMs);
            m_running[key] = path;
            m_table->setCruiseState(key, path, 1);
            m_states[key][path] = 1;
        }
    }
    // Reached after a start or a stop; the early returns above skip it because they change no
    // state.
    showState(state(m_channelKey, path));
}

void PointPatroWidget::timerSlot(int key)
{
    QList<PRESETPOINTBIND>& queue = m_queues[key];
    if (queue.isEmpty())
        return;
    // The point taken from the front goes to the back, so the queue circles without end. With A at
    // 10 s and B at 5 s, the first timeout sends A and sets 10000 ms, the next sends B and sets
    // 5000 ms, and then A comes again. A single point is simply sent again after each wait.
    const PRESETPOINTBIND point = queue.takeFirst();
    queue.append(point);
    if (CruiseTimer* t = m_timers.value(key))
        t->setInterval(point.myTime * 1000);
    CCommon::GetInstance()->PtzGotoPreset(point.myDevice, point.waynum, kGotoPreset, point.name,
                                          point.myPresetPointId);
}

void PointPatroWidget::reciveDeviceNoticeSlot(void* p)
{
    if (!p)
        return;
    auto* raw = static_cast<DEVICENOTICE*>(p);
    // The slot takes its own reference, and the unique_ptr gives it back on each return below, so
    // the notice stays alive while it is read.
    raw->AddRef();
    std::unique_ptr<DEVICENOTICE, void (*)(DEVICENOTICE*)> notice(raw, [](DEVICENOTICE* n) { n->Release(); });
    if (notice->nMsgId != kLiveClosed)
        return;
    // The key has to be built the same way as the one given to setChannel, or the closed channel's
    // timer is not found.
    const int key = CCommon::MakeChannelKey(notice->strDevId.toInt(), notice->nChannel, 1);
    if (!m_timers.contains(key))
        return;
    // A channel whose cruise was already stopped still has a timer and gives path 0 here, which is
    // no entry of the box.
    stopCruise(key, m_running.value(key));
    // The button is refreshed for the channel on show, which may or may not be the one that
    // closed.
    showState(state(m_channelKey, m_pathBox->currentIndex() + 1));
}

// The id is not kept, as modifyPatroTimeSlot asks the table for the selected one.
void PointPatroWidget::setCurPrepointBindIdSlot(int) { m_modifyButton->setEnabled(true); }

void PointPatroWidget::modifyPatroTimeSlot()
{
    const int path = m_pathBox->currentIndex() + 1;
    // A table with one row or none is treated as having no points.
    if (m_table->rowCount() <= 1) {
        PtzNotice::show(tr("This path does not add any preset points!"), tr("Preset point blank"));
        return;
    }
    // A running cruise works from its own copy of the points, so the path must be stopped before a
    // time is edited.
    if (state(m_channelKey, path) == 1) {
        PtzNotice::show(cruisingText(path));
        return;
    }
    const int bindId = m_table->selectedBindId();
    // A binding id of 0 means that no point is selected.
    if (bindId == 0) {
        PtzNotice::show(tr("Please select a Preset point first!"), tr("Preset point blank"));
        return;
    }
    // The name and time are read from the database and not from the table's cells, so the dialog
    // opens with the stored values.
    PRESETPOINTBIND point;
    SqlPresetDatabase db;
    db.open();
    db.getPresetPointBind(bindId, point);
    db.close();
    m_modifyDialog->setBind(bindId, point.name, point.myTime);
    m_modifyDialog->setWindowModality(Qt::ApplicationModal);
    CCommon::CenterOnCursorScreen(m_modifyDialog);
    m_modifyDialog->show();
}

void PointPatroWidget::savemodifyPatroTimeSlot()
{
    // The dialog has already written the new time to the database, so only the shown row is
    // updated and the points are not read again.
    m_table->setRowTime(m_modifyDialog->bindId(), m_modifyDialog->time());
}
