#include "busy/BusyWidget.h"

#include "hostservices/InputResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>

BusyWidget::BusyWidget(QWidget* parent)
    : QWidget(parent)
{
    ensureInputWidgetResources();
    // The busy widget owns the animation so that it goes with the widget.
    m_movie = new QMovie(QStringLiteral(":/busyWidget/loopnew"), QByteArray(), this);
    m_movie->setScaledSize(QSize(80, 80));

    m_label = new QLabel;
    m_label->setMovie(m_movie);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->setWindowModality(Qt::ApplicationModal);
    m_label->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    setFixedSize(80, 80);

    connect(&m_timeout, SIGNAL(timeout()), this, SIGNAL(connectTimeout()));
    connect(m_movie, SIGNAL(frameChanged(int)), this, SLOT(checkMovieState(int)));
}

void BusyWidget::startBusy(int timeoutMs)
{
    raise();
    m_movie->start();
    m_label->show();
    m_timeout.start(timeoutMs);
}

void BusyWidget::stopBusy()
{
    m_timeout.stop();
    m_movie->stop();
    m_label->hide();
}

void BusyWidget::checkMovieState(int frame)
{
    if (frame == m_movie->frameCount() - 1 && m_timeout.isActive())
        m_movie->start();
}
