#include "VersionWidget.h"

#include "Theme.h"

#include <QLabel>
#include <QVBoxLayout>

VersionWidget::VersionWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(352, 288);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 5, 5, 5);
    m_background = new QLabel(this);
    layout->addWidget(m_background);
    auto* inner = new QVBoxLayout(m_background);
    m_versionLabel = new QLabel(m_background);
    inner->addStretch(1);
    inner->addWidget(m_versionLabel);
    inner->addStretch(2);
    onSlotChangedSkin(Theme::instance()->isDefaultSkin());
    translateLanguage();
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &VersionWidget::onSlotChangedSkin);
}

void VersionWidget::onSlotChangedSkin(bool)
{
    const QColor c = Theme::instance()->contentColor();
    m_background->setStyleSheet(
        QStringLiteral("QLabel{ background-color:rgb(%1,%2,%3); }").arg(c.red()).arg(c.green()).arg(c.blue()));
    m_versionLabel->setStyleSheet(QStringLiteral("QLabel{ background:transparent;color:#eeeeee;font-size:20px; }"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
}

void VersionWidget::translateLanguage()
{
    m_versionLabel->setText(tr("Version:") + QLatin1Char(' ') + Theme::instance()->versionString());
}

QString VersionWidget::versionLine() const
{
    return m_versionLabel->text();
}
