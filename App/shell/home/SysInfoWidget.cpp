#include "SysInfoWidget.h"

#include "SysInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

SysInfoWidget::SysInfoWidget(QWidget* parent, int startDelayMs, int intervalMs, SysInfo* sampler)
    : QWidget(parent), m_sampler(sampler)
{
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(intervalMs);
    m_loadBar = new QProgressBar(this);
    m_loadBar->setRange(0, 100);
    m_loadBar->setOrientation(Qt::Horizontal);
    m_loadBar->setFixedHeight(12);
    m_loadBar->setValue(0);
    m_loadBar->setTextVisible(false);
    m_valueLabel = new QLabel(this);
    m_valueLabel->setFixedSize(25, 30);
    m_valueLabel->setContentsMargins(0, 0, 0, 0);
    m_valueLabel->setStyleSheet(QStringLiteral("color:#ffffff"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_loadBar);
    layout->addSpacing(2);
    layout->addWidget(m_valueLabel);
    layout->setContentsMargins(1, 0, 1, 0);
    connect(m_refreshTimer, &QTimer::timeout, this, &SysInfoWidget::updateSeries);
    QTimer::singleShot(startDelayMs, m_refreshTimer, QOverload<>::of(&QTimer::start));
}

SysInfoWidget::~SysInfoWidget()
{
    if (m_refreshTimer->isActive())
        m_refreshTimer->stop();
}

SysInfo& SysInfoWidget::sampler() const
{
    return m_sampler ? *m_sampler : SysInfo::instance();
}

void SysInfoWidget::setBarStyles(const QString& normal, const QString& alert)
{
    m_normalStyle = normal;
    m_alertStyle = alert;
    if (normal != m_currentStyle) {
        m_currentStyle = normal;
        m_loadBar->setStyleSheet(normal);
    }
}

void SysInfoWidget::applyLoadStyle(double shown)
{
    const QString& pick = shown > 90.0 ? m_alertStyle : m_normalStyle;
    if (pick != m_currentStyle) {
        m_currentStyle = pick;
        m_loadBar->setStyleSheet(pick);
    }
}

void SysInfoWidget::showSample(double sample)
{
    const double shown = sample > 10.0 ? sample : 10.0;
    m_loadBar->setValue(static_cast<int>(shown));
    m_valueLabel->setText(QStringLiteral("%1%").arg(m_loadBar->value()));
    applyLoadStyle(shown);
}

void CpuWidget::updateSeries()
{
    showSample(sampler().cpuLoadPercent());
}

void MemoryWidget::updateSeries()
{
    showSample(sampler().memoryLoadPercent());
}

double NetWidget::scaleKilobytes(double kilobytes)
{
    return kilobytes * 0.0009765625 / 100.0 * 100.0;
}

void NetWidget::updateSeries()
{
    showSample(scaleKilobytes(sampler().receivedKilobytes()));
}
