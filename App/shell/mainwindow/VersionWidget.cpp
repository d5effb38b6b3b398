#include "VersionWidget.h"

#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QLabel>
#include <QVBoxLayout>

VersionWidget::VersionWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(352, 288);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setGeometry(10, 5, 160, 35);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_returnButton = new PushButton(this);
    m_returnButton->setText(QStringLiteral("\u21a9"));
    m_returnButton->setFixedSize(30, 30);
    for (QWidget* w : {static_cast<QWidget*>(m_titleLabel), static_cast<QWidget*>(m_closeButton),
                       static_cast<QWidget*>(m_returnButton)})
        w->hide();
    connect(m_closeButton, &PushButton::clicked, this, &VersionWidget::closeClicked);
    connect(m_returnButton, &PushButton::clicked, this, &VersionWidget::returnToParentSlot);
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

void VersionWidget::enterStandalone()
{
    m_standalone = true;
    layout()->setContentsMargins(5, 45, 5, 5);
    m_closeButton->move(width() - m_closeButton->width() - 10, 10);
    m_returnButton->move(m_closeButton->x() - 40, 10);
    for (QWidget* w : {static_cast<QWidget*>(m_titleLabel), static_cast<QWidget*>(m_closeButton),
                       static_cast<QWidget*>(m_returnButton)}) {
        w->show();
        w->raise();
    }
}

void VersionWidget::leaveStandalone()
{
    m_standalone = false;
    layout()->setContentsMargins(5, 5, 5, 5);
    for (QWidget* w : {static_cast<QWidget*>(m_titleLabel), static_cast<QWidget*>(m_closeButton),
                       static_cast<QWidget*>(m_returnButton)})
        w->hide();
}

void VersionWidget::closeClicked()
{
    emit closeWindow();
}

void VersionWidget::returnToParentSlot()
{
    emit returnToWidget();
}

void VersionWidget::translateLanguage()
{
    m_titleLabel->setText(tr("Version Info"));
    m_closeButton->setToolTip(tr("Close"));
    m_returnButton->setToolTip(tr("Return"));
    m_versionLabel->setText(tr("Version:") + QLatin1Char(' ') + Theme::instance()->versionString());
}

QString VersionWidget::versionLine() const
{
    return m_versionLabel->text();
}
