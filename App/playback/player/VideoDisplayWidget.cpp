#include "VideoDisplayWidget.h"

#include "PlayFileVideoWidget.h"
#include "PlaybackResources.h"
#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {
VideoDisplayWidget::PageMaker g_pageMaker = nullptr;
} // namespace

void VideoDisplayWidget::setPageMaker(PageMaker maker)
{
    g_pageMaker = maker;
}

VideoDisplayWidget::VideoDisplayWidget(QWidget* parent) : QWidget(parent)
{
    playback::ensureResources();
    setAttribute(Qt::WA_TranslucentBackground, false);
    resize(640, 480);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_NativeWindow, true);
    setAttribute(Qt::WA_DontCreateNativeAncestors, true);
    setWindowModality(Qt::ApplicationModal);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(5);
    m_mainLayout->setContentsMargins(2, 5, 2, 2);
    m_titleLayout = new QHBoxLayout;
    m_titleLayout->setSpacing(0);
    m_titleLayout->setContentsMargins(10, 0, 10, 0);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("border-width:0px;background-color:transparent;color:#ffffff"));
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->setToolTip(tr("close"));
    m_titleLayout->addWidget(m_titleLabel);
    m_titleLayout->addStretch();
    m_titleLayout->addWidget(m_closeButton);

    m_pages = new QStackedWidget(this);
    m_realVideoPage = new QWidget(m_pages);
    m_recordVideoPage = new QWidget(m_pages);
    m_fileVideoPage = new PlayFileVideoWidget(m_pages);
    m_pages->addWidget(m_realVideoPage);
    m_pages->addWidget(m_recordVideoPage);
    m_pages->addWidget(m_fileVideoPage);
    m_pages->setCurrentIndex(0);
    m_mainLayout->addLayout(m_titleLayout);
    m_mainLayout->addWidget(m_pages, 1);

    connect(m_closeButton, &QPushButton::clicked, this, &VideoDisplayWidget::onSlotExitDialog);
    connect(m_fileVideoPage, &PlayFileVideoWidget::signalClosePlayingOk, this,
            &VideoDisplayWidget::onSlotUpdatePlayingStatus);
    connect(m_fileVideoPage, &PlayFileVideoWidget::signalUpdateList, this, &VideoDisplayWidget::signalUpdateList);
    if (g_pageMaker) {
        for (int page : {RealVideoPage, RecordVideoPage}) {
            if (QWidget* made = g_pageMaker(page, m_pages))
                setPageWidget(page, made);
        }
        m_pages->setCurrentIndex(RealVideoPage);
    }
}

void VideoDisplayWidget::watchPage(QWidget* page)
{
    if (page->metaObject()->indexOfSignal("signalClosePlayingOk()") >= 0)
        connect(page, SIGNAL(signalClosePlayingOk()), this, SLOT(onSlotUpdatePlayingStatus()));
}

bool VideoDisplayWidget::setPageWidget(int page, QWidget* widget)
{
    if (!widget || (page != RealVideoPage && page != RecordVideoPage))
        return false;
    QWidget*& slot = page == RealVideoPage ? m_realVideoPage : m_recordVideoPage;
    const bool current = m_pages->currentIndex() == page;
    m_pages->removeWidget(slot);
    delete slot;
    slot = widget;
    m_pages->insertWidget(page, widget);
    if (current)
        m_pages->setCurrentIndex(page);
    watchPage(widget);
    return true;
}

QWidget* VideoDisplayWidget::pageWidget(int page) const { return m_pages->widget(page); }

void VideoDisplayWidget::setCurrentPage(int page)
{
    m_pages->setCurrentIndex(page == RecordVideoPage || page == FileVideoPage ? page : RealVideoPage);
}

int VideoDisplayWidget::currentPage() const { return m_pages->currentIndex(); }

void VideoDisplayWidget::setTitleText(const QString& text) { m_titleLabel->setText(text); }

QString VideoDisplayWidget::titleText() const { return m_titleLabel->text(); }

void VideoDisplayWidget::waitIfPlaying()
{
    // The player of the last video closes in the core shortly after its stop returns.
    if (m_bPlaying)
        QThread::msleep(100);
}

void VideoDisplayWidget::playFile(const QString& path)
{
    waitIfPlaying();
    m_fileVideoPage->setFilePath(path);
    m_fileVideoPage->onClickedPlay();
    m_bPlaying = true;
}

void VideoDisplayWidget::startRealVideo(int deviceId, int channel)
{
    waitIfPlaying();
    QMetaObject::invokeMethod(m_realVideoPage, "startRealVideo", Qt::DirectConnection, Q_ARG(int, deviceId),
                              Q_ARG(int, channel));
    m_bPlaying = true;
}

void VideoDisplayWidget::onSlotExitDialog()
{
    QWidget* page = m_pages->currentWidget();
    if (page == m_fileVideoPage)
        m_fileVideoPage->onClickedStop();
    else if (page && page->metaObject()->indexOfMethod("onClickedStop()") >= 0)
        QMetaObject::invokeMethod(page, "onClickedStop", Qt::DirectConnection);
    hide();
}

void VideoDisplayWidget::onSlotUpdatePlayingStatus() { m_bPlaying = false; }

void VideoDisplayWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QColor title = Theme::instance()->titleColor();
    painter.fillRect(rect(), title);
    const QPixmap shadow(QStringLiteral(":/background/shadow"));
    if (shadow.isNull())
        return;
    const int w = width();
    const int h = height();
    struct Piece
    {
        QRect source, target;
    };
    const Piece pieces[] = {
        {QRect(5, 0, 200, 3), QRect(5, 0, w - 10, 3)},       {QRect(5, 136, 200, 7), QRect(5, h - 7, w - 10, 7)},
        {QRect(0, 3, 5, 133), QRect(0, 3, 5, h - 10)},       {QRect(205, 3, 5, 133), QRect(w - 5, 3, 5, h - 10)},
        {QRect(0, 0, 5, 3), QRect(0, 0, 5, 3)},              {QRect(205, 0, 5, 3), QRect(w - 5, 0, 5, 3)},
        {QRect(0, 136, 5, 7), QRect(0, h - 7, 5, 7)},        {QRect(205, 136, 5, 7), QRect(w - 5, h - 7, 5, 7)},
    };
    for (const Piece& p : pieces)
        painter.drawPixmap(p.target, shadow, p.source);
    painter.fillRect(QRect(2, 2, w - 4, 33), title);
}

void VideoDisplayWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_closeButton->move(width() - m_closeButton->width(), 4);
}
