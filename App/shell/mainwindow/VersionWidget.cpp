#include "VersionWidget.h"

#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const char kBackground[] = ":/common/ver_bg";
constexpr int kTitleHeight = 40;

} // namespace

VersionWidget::VersionWidget(QWidget* parent) : DropShadowWidget(parent)
{
    setMinimumSize(352, 288);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setGeometry(5, 5, 30, 30);
    m_iconLabel->setPixmap(
        QPixmap(QStringLiteral(":/toolWidget/version")).scaled(30, 30, Qt::IgnoreAspectRatio));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setGeometry(50, 5, 110, 35);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{color:white;}"));

    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_maxButton = new PushButton(this);
    m_returnButton = new PushButton(this);
    m_closeButton->setToolTip(tr("Close"));
    m_maxButton->setToolTip(tr("Max"));
    m_returnButton->setToolTip(tr("Return"));
    onSlotChangedSkin(Theme::instance()->isDefaultSkin());
    for (QWidget* w : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                       static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_iconLabel),
                       static_cast<QWidget*>(m_titleLabel)})
        w->hide();

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(5, 5, 5, 5);
    m_background = new QLabel(this);
    m_mainLayout->addWidget(m_background);

    auto* inner = new QVBoxLayout(m_background);
    m_versionLabel = new QLabel(m_background);
    inner->addStretch(1);
    inner->addWidget(m_versionLabel);
    inner->addStretch(2);
    showBackground();

    applyColours();
    translateLanguage();

    connect(m_closeButton, &PushButton::clicked, this, &VersionWidget::closeClicked);
    connect(m_maxButton, &PushButton::clicked, this, &VersionWidget::minAndMaxClicked);
    connect(m_returnButton, &PushButton::clicked, this, &VersionWidget::returnToParentSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &VersionWidget::onSlotChangedSkin);
}

void VersionWidget::applyColours()
{
    const QColor c = Theme::instance()->contentColor();
    m_background->setStyleSheet(
        QStringLiteral("QLabel{ background-color:rgb(%1,%2,%3); }").arg(c.red()).arg(c.green()).arg(c.blue()));
    m_versionLabel->setStyleSheet(QStringLiteral("QLabel{ background:transparent;color:#eeeeee;font-size:20px; }"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
}

void VersionWidget::showBackground()
{
    m_background->setPixmap(QPixmap(QString::fromLatin1(kBackground)).scaled(size(), Qt::IgnoreAspectRatio));
}

void VersionWidget::onSlotChangedSkin(bool isDefault)
{
    if (isDefault) {
        m_returnButton->setPicName(QStringLiteral(":/sysButton/returntowidget"));
        m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    } else {
        m_returnButton->setPicName(QStringLiteral(":/skin_sysButton/dragreturn"));
        m_maxButton->setPicName(QStringLiteral(":/skin_sysButton/max"));
    }
}

void VersionWidget::placeTitleButtons()
{
    if (!m_standalone) {
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    m_mainLayout->setContentsMargins(0, kTitleHeight, 0, 0);
    const int closeX = width() - m_closeButton->width();
    const int maxX = closeX - m_maxButton->width();
    m_closeButton->move(closeX, 0);
    m_maxButton->move(maxX, 0);
    m_returnButton->move(maxX - m_returnButton->width(), 0);
}

void VersionWidget::enterStandalone()
{
    m_standalone = true;
    for (QWidget* w : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                       static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_iconLabel),
                       static_cast<QWidget*>(m_titleLabel)}) {
        w->show();
        w->raise();
    }
    placeTitleButtons();
    m_fullScreen = false;
}

void VersionWidget::leaveStandalone()
{
    m_standalone = false;
    for (QWidget* w : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                       static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_iconLabel),
                       static_cast<QWidget*>(m_titleLabel)})
        w->hide();
    placeTitleButtons();
    m_fullScreen = false;
}

void VersionWidget::resetMaximise()
{
    m_fullScreen = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
}

void VersionWidget::minAndMaxClicked()
{
    const bool defaultSkin = Theme::instance()->isDefaultSkin();
    if (!m_fullScreen) {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/restore")
                                            : QStringLiteral(":/skin_sysButton/restore"));
        m_maxButton->setToolTip(tr("Restore"));
        showFullScreen();
        m_fullScreen = true;
    } else {
        m_maxButton->setPicName(defaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_maxButton->setToolTip(tr("Max"));
        showNormal();
        m_fullScreen = false;
    }
}

void VersionWidget::closeClicked()
{
    resetMaximise();
    emit closeWindow();
    close();
}

void VersionWidget::returnToParentSlot()
{
    resetMaximise();
    emit returnToWidget();
}

void VersionWidget::translateLanguage()
{
    m_caption = tr("Version:");
    m_titleLabel->setText(tr("Version Info"));
    m_versionLabel->setText(m_caption + QLatin1Char(' ') + Theme::instance()->versionString());
}

QString VersionWidget::versionLine() const
{
    return m_versionLabel->text();
}

void VersionWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    placeTitleButtons();
    showBackground();
}

void VersionWidget::paintEvent(QPaintEvent*)
{
    Theme* theme = Theme::instance();
    QPainter painter(this);
    painter.fillRect(rect(), theme->contentColor());
    if (!m_standalone)
        return;
    if (theme->isDefaultSkin()) {
        const QColor title = theme->titleColor();
        painter.setPen(QPen(title, 1, Qt::SolidLine));
        painter.setBrush(QBrush(title, Qt::SolidPattern));
        painter.drawRect(0, 0, width(), kTitleHeight);
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}
