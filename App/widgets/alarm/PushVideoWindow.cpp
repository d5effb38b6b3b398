#include "PushVideoWindow.h"

#include "PushVideoParts.h"
#include "dialogs/ZMessageBox.h"
#include "hostservices/WidgetCoreServices.h"

#include <QHBoxLayout>

PushVideoWindow::PushVideoWindow(QWidget* parent)
    : QWidget(parent)
{
    qRegisterMetaType<PLAYDATA>("PLAYDATA");
    m_grid = PushVideoGrid::create(this);
    m_grid->resetSplitWnd(4);
    m_grid->setPushVideoMode();
    m_details = PushChannelPanel::create(this);
    m_details->setFixedWidth(250);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(5, 0, 5, 5);
    m_layout->addWidget(m_grid);
    m_layout->addWidget(m_details);
    connect(this, &PushVideoWindow::signalPvPlay, m_grid, &PushVideoGrid::signalPvplay);
    connect(m_details, &PushChannelPanel::play, this, &PushVideoWindow::slotPlay);
}

PushVideoWindow::~PushVideoWindow()
{
    // The grid may still have queued work of its own; it goes when the event loop next runs.
    m_grid->hide();
    m_grid->setParent(nullptr);
    m_grid->deleteLater();
}

int PushVideoWindow::splitFor(int n)
{
    if (n <= 4) return 4;
    if (n <= 6) return 6;
    if (n <= 8) return 8;
    if (n == 9) return 9;
    if (n <= 16) return 16;
    if (n <= 25) return 25;
    if (n <= 36) return 36;
    return 64;
}

void PushVideoWindow::addAlarmNotice(const svc::EventDBInfo* info)
{
    QList<svc::ChannelRecord> links;
    if (info) {
        if (svc::AlarmLinks* source = svc::AlarmLinks::instance())
            links = source->linkVideos(info->alarmsubtype, info->dev, info->chan);
    }
    m_details->setLinkChannels(links);
    m_pushList = links;
}

void PushVideoWindow::playPushList()
{
    m_grid->resetSplitWnd(splitFor(m_pushList.size()));
    const int profile = WidgetCoreServices::currentPlayProfile();
    for (const svc::ChannelRecord& record : m_pushList) {
        if (!record.runFlagA)
            continue;
        PLAYDATA data;
        data.hwd = 0;
        data.bitType = profile;
        data.wayNum = record.waynum;
        data.deviceId = record.myDevice;
        data.winIndex = 0;
        data.vscreenId = 0;
        data.groupId = record.myGroup;
        emit signalPvPlay(data, record.runValue, record.runFlagB);
    }
}

void PushVideoWindow::clearPushList()
{
    m_grid->closeAllVideo();
    m_pushList.clear();
}

void PushVideoWindow::slotPlay(PLAYDATA data)
{
    // A copy: the message box below runs a nested event loop that may replace the list.
    const QList<svc::ChannelRecord> list = m_pushList;
    for (const svc::ChannelRecord& record : list) {
        if (record.myDevice != data.deviceId || record.waynum != data.wayNum)
            continue;
        if (!record.runFlagA)
            ZMessageBox::showMessage(tr("The Channel doesn't enable live"), ZMessageBox::Ok);
        else
            emit signalPvPlay(data, record.runValue, record.runFlagB);
    }
}

QString wrapTextToWidth(const QFontMetrics& metrics, const QString& text, int width)
{
    QString result;
    QString rest = text;
    while (metrics.horizontalAdvance(rest) > width) {
        int sum = 0;
        int cut = -1;
        for (int i = 0; i < rest.size(); ++i) {
            sum += metrics.horizontalAdvance(rest.at(i));
            if (sum > width) {
                cut = i;
                break;
            }
        }
        if (cut < 0)
            break; // no single-character sum passes the width: keep the rest on one line
        if (cut == 0)
            cut = 1; // a character wider than the line still takes a line of its own
        if (cut < rest.size() && rest.at(cut - 1).isHighSurrogate())
            ++cut; // never split a surrogate pair
        if (cut >= rest.size())
            break; // what is left is a single character: it is the last line
        result += rest.left(cut);
        result += QLatin1Char('\n');
        rest = rest.mid(cut);
    }
    return result + rest;
}
