#include "PlayFileVideoWidget.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "DownloadProgressDialog.h"
#include "LocalMediaFile.h"
#include "MainWindowAccess.h"
#include "PlayCtrlBar.h"
#include "PlaybackNotice.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
constexpr int kEndOfFileNotice = 516;
constexpr int kNormalSpeedCode = 25;
} // namespace


PlayFileVideoWidget::PlayFileVideoWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_videoWidget = new QWidget(this);
    m_videoWidget->setAttribute(Qt::WA_NativeWindow, true);
    m_videoWidget->setAttribute(Qt::WA_DontCreateNativeAncestors, true);
    m_videoWidget->setAttribute(Qt::WA_TranslucentBackground, false);
    m_videoWidget->setStyleSheet(QStringLiteral("QWidget{ background-color:#000000; }"));
    m_videoWidget->setAutoFillBackground(true);
    m_videoWidget->installEventFilter(this);
    m_ctrlBar = new PlayCtrlBar(this);
    m_ctrlBar->setMode(2);
    m_layout->addWidget(m_videoWidget, 1);
    m_layout->addWidget(m_ctrlBar);
    m_progressDlg = new DownloadProgressDialog(nullptr);
    m_progressDlg->hide();

    if (CCommon* common = CCommon::GetInstance())
        connect(common, &CCommon::signalDeviceNotice, this, [this](void* notice) { onSlotReceiveNotify(notice); });
    connect(m_ctrlBar, &PlayCtrlBar::onSignalStart, this, &PlayFileVideoWidget::onClickedPlay);
    connect(m_ctrlBar, &PlayCtrlBar::onSignalPause, this, &PlayFileVideoWidget::onClickedPause);
    connect(m_ctrlBar, &PlayCtrlBar::onSignalStop, this, &PlayFileVideoWidget::onClickedStop);
    connect(m_ctrlBar, &PlayCtrlBar::onSignalPrev, this, &PlayFileVideoWidget::onClickedPrev);
    connect(m_ctrlBar, &PlayCtrlBar::onSignalBack, this, &PlayFileVideoWidget::onClickedBack);
    connect(m_ctrlBar, &PlayCtrlBar::onSignalSpeedAdd, this, &PlayFileVideoWidget::onClickedSpeedAdd);
    connect(m_ctrlBar, &PlayCtrlBar::onSignalSpeedSub, this, &PlayFileVideoWidget::onClickedSpeedSub);
    connect(m_ctrlBar, &PlayCtrlBar::onSignalSaveAs, this, &PlayFileVideoWidget::onClickedSaveAs);
    connect(m_ctrlBar, &PlayCtrlBar::onSignalZoom, this, &PlayFileVideoWidget::onClickedZoom);
    connect(m_ctrlBar, &PlayCtrlBar::volumeChanged, this, &PlayFileVideoWidget::onSliderValueChanged);
    connect(m_progressDlg, &DownloadProgressDialog::signalRefreshKeepFileList, this,
            &PlayFileVideoWidget::signalUpdateList);
}

PlayFileVideoWidget::~PlayFileVideoWidget() { delete m_progressDlg; }

intptr_t PlayFileVideoWidget::playHandle() const { return static_cast<intptr_t>(m_videoWidget->winId()); }

void PlayFileVideoWidget::setFilePath(const QString& path)
{
    m_filePath = path;
    if (path.isEmpty())
        return;
    // The kind belongs to this file alone: a file without a trailer must not be handed to
    // the player under the kind of the file before it.
    m_fileKind = mediafile::trailerKind(path).value_or(-1);
    const mediafile::NameParts parts = mediafile::nameParts(path);
    m_deviceId = parts.deviceId;
    m_channel = parts.channel;
}

PlayFileVideoWidget::Status PlayFileVideoWidget::readStatus() const
{
    Status s;
    if (CCommon* common = CCommon::GetInstance())
        common->GetPlayStatus(2, playHandle(), &s.playing, &s.paused, &s.stepping, &s.speedCode, &s.soundOn, &s.unused);
    return s;
}

void PlayFileVideoWidget::onClickedPlay()
{
    if (!QFileInfo(m_filePath).isReadable()) {
        m_ctrlBar->setPlaybackActive(false);
        playbacknotice::show(tr("File is not exists!"));
        return;
    }
    CCommon* common = CCommon::GetInstance();
    const Status before = readStatus();
    if (before.paused > 0)
        common->PausePlayFile(playHandle());
    if (before.stepping > 0)
        common->NormalPlayFile(playHandle());
    if (!before.open()) {
        if (m_fileKind < 0) {
            // Not written by this program: no player kind to open it with.
            m_ctrlBar->setPlaybackActive(false);
            playbacknotice::show(tr("The file is not a recording this program can play!"));
            return;
        }
        common->OpenPlayFile(m_fileKind, m_filePath, playHandle());
    }
    m_ctrlBar->setPlaybackActive(true);
    m_frozenFrame = QPixmap(qMax(1, m_videoWidget->width()), qMax(1, m_videoWidget->height()));
    m_frozenFrame.fill(QColor(QStringLiteral("#606060")));
    m_ctrlBar->onSlotSpeedValue(readStatus().speedCode);
}

void PlayFileVideoWidget::onClickedPause()
{
    const Status s = readStatus();
    if (s.playing <= 0 && s.paused <= 0)
        return;
    m_ctrlBar->onSlotHideVolumeSlider();
    QThread::msleep(50);
    CCommon::GetInstance()->PausePlayFile(playHandle());
    grabFrame();
}

void PlayFileVideoWidget::step(int direction)
{
    if (readStatus().open()) {
        m_ctrlBar->onSlotHideVolumeSlider();
        QThread::msleep(50);
        CCommon::GetInstance()->StepPlayFile(playHandle(), direction);
        grabFrame();
    }
    m_ctrlBar->onSlotSpeedValue(0);
}

void PlayFileVideoWidget::onClickedPrev() { step(0); }

void PlayFileVideoWidget::onClickedBack() { step(1); }

void PlayFileVideoWidget::grabFrame()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_frozenFrame = screen->grabWindow(m_videoWidget->winId(), 0, 0, -1, -1);
}

void PlayFileVideoWidget::onClickedSpeedAdd()
{
    if (readStatus().playing <= 0)
        return;
    CCommon::GetInstance()->FastPlayFile(playHandle());
    m_ctrlBar->onSlotSpeedValue(readStatus().speedCode);
}

void PlayFileVideoWidget::onClickedSpeedSub()
{
    if (readStatus().playing <= 0)
        return;
    CCommon::GetInstance()->SlowPlayFile(playHandle());
    m_ctrlBar->onSlotSpeedValue(readStatus().speedCode);
}

void PlayFileVideoWidget::onClickedStop()
{
    CCommon* common = CCommon::GetInstance();
    const Status s = readStatus();
    if (s.open()) {
        common->ClosePlayFile(playHandle());
        m_ctrlBar->setPlaybackActive(false);
        m_frozenFrame = QPixmap(qMax(1, m_videoWidget->width()), qMax(1, m_videoWidget->height()));
        m_frozenFrame.fill(QColor(QStringLiteral("#606060")));
    }
    if (s.soundOn > 0) {
        common->CloseSound();
        m_ctrlBar->setSoundMuteFlag(true);
    }
    m_ctrlBar->onSlotSpeedValue(kNormalSpeedCode);
    m_videoWidget->update();
    emit signalClosePlayingOk();
}

void PlayFileVideoWidget::soundTarget(int& device, int& channel) const
{
    const bool named = m_deviceId > 0 && m_channel > 0;
    device = named ? m_deviceId : 0;
    channel = named ? m_channel : 0;
}

void PlayFileVideoWidget::onSliderValueChanged(int value)
{
    const Status s = readStatus();
    if (s.playing <= 0) {
        m_ctrlBar->setPlaybackActive(false);
        return;
    }
    int device = 0, channel = 0;
    soundTarget(device, channel);
    CCommon* common = CCommon::GetInstance();
    if (s.soundOn <= 0)
        common->OpenSound(device, channel, playHandle());
    common->SetVolume(device, channel, playHandle(), value);
}

void PlayFileVideoWidget::onClickedSaveAs()
{
    if (!QFileInfo(m_filePath).isReadable()) {
        playbacknotice::show(tr("File is not exists!"));
        return;
    }
    const QString proposed = QStringLiteral("./%1.dav").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString chosen = mediafile::askSaveName(tr("Save video"), proposed, QStringLiteral("Save Video Files (*.dav)"));
    if (chosen.isEmpty())
        return;
    QString error;
    // The player's own numbers read from the file's name (0 for a part that is no number).
    const QString prefix = QStringLiteral("%1_%2").arg(m_deviceId).arg(m_channel - 1);
    const QString target = mediafile::saveAsTarget(m_filePath, prefix, chosen, &error);
    if (target.isEmpty()) {
        playbacknotice::show(error);
        return;
    }
    m_progressDlg->startCopy(m_filePath, target);
    // Centred by the main window's size alone, as every pop-up of the page is.
    if (QWidget* main = orvane::mainWindow())
        m_progressDlg->move((main->width() - m_progressDlg->width()) / 2, (main->height() - m_progressDlg->height()) / 2);
    m_progressDlg->show();
}

void PlayFileVideoWidget::onClickedZoom() { m_videoWidget->showFullScreen(); }

void PlayFileVideoWidget::onSlotReceiveNotify(void* notice)
{
    auto* n = static_cast<DEVICENOTICE*>(notice);
    if (!n)
        return;
    n->AddRef();
    if (n->nMsgId == kEndOfFileNotice && n->nHandle == playHandle()) {
        CCommon::GetInstance()->ClosePlayFile(playHandle());
        m_ctrlBar->setPlaybackActive(false);
        m_videoWidget->update();
    }
    n->Release();
}

bool PlayFileVideoWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_videoWidget && event->type() == QEvent::Paint && !m_frozenFrame.isNull()) {
        QPainter painter(m_videoWidget);
        painter.drawPixmap(0, 0,
                           m_frozenFrame.scaled(m_videoWidget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlayFileVideoWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_ctrlBar->onSlotHideVolumeSlider();
}

void PlayFileVideoWidget::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    if (readStatus().playing > 0)
        m_ctrlBar->onSlotChangeVolume(event->angleDelta().y());
}
