#include "PlaybackResources.h"
#include "QueryRecordWidget.h"

#include "PlaybackWidget.h"
#include "Theme.h"
#include "bars/BottomWidget.h"
#include "picturebuttons/PushButton.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

QueryRecordWidget::QueryRecordWidget(QWidget* parent) : DropShadowWidget(parent)
{
    playback::ensureResources();
    setMinimumSize(352, 288);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    Theme* theme = Theme::instance();
    m_mainLayout = new QVBoxLayout;
    m_contentWidget = new QWidget(this);
    m_contentWidget->setContentsMargins(0, 0, 0, 0);
    m_contentWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentLayout = new QVBoxLayout(m_contentWidget);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(4, 4, 4, 4);
    m_playbackWidget = new PlaybackWidget(this);
    m_contentLayout->addWidget(m_playbackWidget);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addWidget(m_contentWidget);
    m_bottomWidget = new BottomWidget(this);
    m_bottomWidget->hide();
    m_closeButton = new PushButton(this);
    m_maxButton = new PushButton(this);
    m_returnButton = new PushButton(this);
    m_closeButton->setToolTip(tr("Close"));
    m_maxButton->setToolTip(tr("Max"));
    m_returnButton->setToolTip(tr("Return"));
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_iconLabel = new QLabel(this);
    m_iconLabel->setGeometry(5, 5, 30, 30);
    m_iconLabel->setPixmap(QPixmap(QStringLiteral(":/toolWidget/yuan-playback")).scaled(30, 30));
    m_titleLabel = new QLabel(tr("Playback"), this);
    m_titleLabel->setGeometry(50, 5, 110, 35);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    for (QWidget* w : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                       static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_iconLabel),
                       static_cast<QWidget*>(m_titleLabel)})
        w->hide();
    onSlotChangedSkin(theme->isDefaultSkin());
    connect(m_closeButton, &QPushButton::clicked, this, &QueryRecordWidget::closeClicked);
    connect(m_maxButton, &QPushButton::clicked, this, &QueryRecordWidget::minAndMaxClicked);
    connect(m_returnButton, &QPushButton::clicked, this, &QueryRecordWidget::returnToParentSlot);
    connect(theme, &Theme::changedToDefaultSkin, this, &QueryRecordWidget::onSlotChangedSkin);
    setLayout(m_mainLayout);
    const QColor c = theme->backColor();
    m_contentWidget->setStyleSheet(
        QStringLiteral("QWidget{ background-color:rgb(%1,%2,%3); }").arg(c.red()).arg(c.green()).arg(c.blue()));
    adjustLayout();
}

void QueryRecordWidget::resumeDownloadTasks() { m_playbackWidget->resumeDownloadTasks(); }
bool QueryRecordWidget::hasSearchedRecord() const { return m_playbackWidget->hasSearchedRecord(); }
void QueryRecordWidget::stopAllWndVideoPlaying() { m_playbackWidget->onSlotStopAllWndVideoPlaying(); }
void QueryRecordWidget::captureSelectedWnd() { m_playbackWidget->captureSelectedWnd(); }
void QueryRecordWidget::monitorFullScreenSet() { m_playbackWidget->monitorFullScreenSet(); }
void QueryRecordWidget::resetPlaybackPage(int stopAll) { m_playbackWidget->resetPage(stopAll); }
void QueryRecordWidget::showDownloadDlg() { m_playbackWidget->onSlotShowDownloadDlg(); }
void QueryRecordWidget::resetRealControlBar() { m_playbackWidget->resetProgressBar(); }
bool QueryRecordWidget::isBottomShown() const { return m_mainLayout->indexOf(m_bottomWidget) >= 0; }

void QueryRecordWidget::showMaxState()
{
    m_bMaxState = true;
    adjustLayout();
}

void QueryRecordWidget::showNormalState()
{
    m_bMaxState = false;
    adjustLayout();
}

void QueryRecordWidget::closeClicked()
{
    m_bFullScreen = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    emit closeWindow();
}

void QueryRecordWidget::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (!m_bFullScreen) {
        m_bFullScreen = true;
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/skin_sysButton/restore"));
        m_maxButton->setToolTip(tr("Restore"));
        showFullScreen();
    } else {
        m_bFullScreen = false;
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_maxButton->setToolTip(tr("Max"));
        showNormal();
    }
    adjustLayout();
}

void QueryRecordWidget::returnToParentSlot()
{
    m_bFullScreen = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
    emit returnToWidget();
}

void QueryRecordWidget::onSlotChangedSkin(bool isDefault)
{
    m_returnButton->setPicName(isDefault ? QStringLiteral(":/sysButton/returntowidget")
                                         : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_maxButton->setPicName(isDefault ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
    adjustLayout();
}

void QueryRecordWidget::adjustLayout()
{
    if (!m_bMaxState) {
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        if (m_mainLayout->indexOf(m_bottomWidget) >= 0) {
            m_mainLayout->removeWidget(m_bottomWidget);
            m_bottomWidget->hide();
        }
        for (QWidget* w : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                           static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_iconLabel),
                           static_cast<QWidget*>(m_titleLabel)})
            w->hide();
        return;
    }
    m_mainLayout->setContentsMargins(0, 40, 0, 0);
    if (m_mainLayout->indexOf(m_bottomWidget) < 0) {
        m_mainLayout->addWidget(m_bottomWidget);
        m_bottomWidget->show();
    }
    const int w = width();
    m_closeButton->move(w - m_closeButton->width(), 0);
    m_maxButton->move(w - m_closeButton->width() - m_maxButton->width(), 0);
    m_returnButton->move(w - m_closeButton->width() - m_maxButton->width() - m_returnButton->width(), 0);
    for (QWidget* x : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                       static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_iconLabel),
                       static_cast<QWidget*>(m_titleLabel)}) {
        x->show();
        x->raise();
    }
}

void QueryRecordWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    adjustLayout();
}

void QueryRecordWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_bMaxState)
        return;
    Theme* theme = Theme::instance();
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
        painter.fillRect(0, 40, width(), 5, theme->backColor());
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}

void QueryRecordWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bMaxState && !m_bFullScreen)
        DropShadowWidget::mouseMoveEvent(event);
}
