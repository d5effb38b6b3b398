#include "SysInfoWidget.h"

#include "SysInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

SysInfoWidget::SysInfoWidget(QWidget* parent, int startDelayMs, int intervalMs, SysInfo* sampler)
    : QWidget(parent), m_sampler(sampler)
{
    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(intervalMs);
    loadBar = new QProgressBar(this);
    loadBar->setRange(0, 100);
    loadBar->setOrientation(Qt::Horizontal);
    loadBar->setFixedHeight(12);
    loadBar->setValue(0);
    loadBar->setTextVisible(false);
    valueLabel = new QLabel(this);
    valueLabel->setFixedSize(25, 30);
    valueLabel->setContentsMargins(0, 0, 0, 0);
    valueLabel->setStyleSheet(QStringLiteral("color:#ffffff"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(loadBar);
    layout->addSpacing(2);
    layout->addWidget(valueLabel);
    layout->setContentsMargins(1, 0, 1, 0);
    connect(refreshTimer, &QTimer::timeout, this, &SysInfoWidget::updateSeries);
    QTimer::singleShot(startDelayMs, refreshTimer, QOverload<>::of(&QTimer::start));
}

SysInfoWidget::~SysInfoWidget()
{
    if (refreshTimer->isActive())
        refreshTimer->stop();
}

SysInfo& SysInfoWidget::sampler() const
{
    return m_sampler ? *m_sampler : SysInfo::instance();
}

void SysInfoWidget::setBarStyles(const QString& normal, const QString& alert)
{
    m_normalStyle = normal;
    alertStyle = alert;
    if (normal != m_currentStyle) {
        m_currentStyle = normal;
        loadBar->setStyleSheet(normal);
    }
}

void SysInfoWidget::applyLoadStyle(double shown)
{
    const QString& pick = shown > 90.0 ? alertStyle : m_normalStyle;
    if (pick != m_currentStyle) {
        m_currentStyle = pick;
        loadBar->setStyleSheet(pick);
    }
}

void SysInfoWidget::showSample(double sample)
{
    const double shown = sample > 10.0 ? sample : 10.0;
    loadBar->setValue(static_cast<int>(shown));
    valueLabel->setText(QStringLiteral("%1%").arg(loadBar->value()));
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
