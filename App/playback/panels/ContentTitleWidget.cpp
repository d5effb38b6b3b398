#include "PlaybackResources.h"
#include "ContentTitleWidget.h"

#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ContentTitleWidget::ContentTitleWidget(QWidget* parent) : QWidget(parent)
{
    playback::ensureResources();
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QWidget(this);
    m_bar->setFixedHeight(26);
    m_bar->setContentsMargins(0, 0, 0, 0);
    const QColor c = Theme::instance()->labelBgColor();
    m_bar->setStyleSheet(QStringLiteral("QWidget{ background:rgb(%1,%2,%3); }").arg(c.red()).arg(c.green()).arg(c.blue()));
    m_barLayout = new QHBoxLayout(m_bar);
    m_barLayout->setSpacing(0);
    m_barLayout->setContentsMargins(10, 0, 10, 0);
    m_titleLabel = new QLabel(tr("org"), m_bar);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{color:rgba(255,255,255,0.85);background:transparent;}"));
    m_toggleButton = new PushButton(m_bar);
    m_barLayout->addWidget(m_titleLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_barLayout->addStretch();
    m_barLayout->addWidget(m_toggleButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_layout->addWidget(m_bar);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setExpanded(true);
    connect(m_toggleButton, &QPushButton::clicked, this, &ContentTitleWidget::toggleButtonClicked, Qt::QueuedConnection);
}

void ContentTitleWidget::setTitle(const QString& text) { m_titleLabel->setText(text); }
QString ContentTitleWidget::title() const { return m_titleLabel->text(); }
bool ContentTitleWidget::isExpanded() const { return m_toggleButton->text() == QLatin1String(">"); }

void ContentTitleWidget::setExpanded(bool expanded)
{
    m_toggleButton->setText(expanded ? QStringLiteral(">") : QStringLiteral("<"));
    m_toggleButton->setPicName(expanded ? QStringLiteral(":/iconButton/icon-up") : QStringLiteral(":/iconButton/icon-down"));
}

void ContentTitleWidget::toggleButtonClicked()
{
    const bool expand = !isExpanded();
    setExpanded(expand);
    if (expand)
        emit ExpandContent();
    else
        emit CollapseContent();
}

void ContentTitleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        toggleButtonClicked();
}
