#include "SlaveUi.h"

#include "SlaveManage.h"
#include "SlaveSet.h"
#include "SlaveTable.h"
#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"
#include "tabwidget/ZTabTitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SlaveUi::SlaveUi(QWidget* parent) : DropShadowWidget(parent)
{
    resource::ensurePictures();
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    m_icon = new QLabel(this);
    m_icon->setPixmap(QPixmap(QStringLiteral(":/slave/slave_icon_big")).scaled(30, 30));
    m_icon->setGeometry(5, 5, 30, 30);
    m_returnButton = new PushButton(this);
    m_returnButton->setToolTip(tr("Return"));
    m_maxButton = new PushButton(this);
    m_maxButton->setToolTip(tr("Max"));
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->setToolTip(tr("Close"));
    onSlotChangedSkin(Theme::instance()->isDefaultSkin());

    m_tabTitle = new ZTabTitle(this);
    m_tabTitle->setTabCount(1);
    m_tabTitle->setTabText(0, tr("Sub-station"));
    m_tabTitle->setFixedSize(100, 40);

    const QColor selected = Theme::instance()->selectedColor();
    QColor hover = selected;
    hover.setAlphaF(0.5);
    m_addButton = new ZPressButton(tr("Add"), this);
    m_deleteButton = new ZPressButton(tr("Delete"), this);
    for (ZPressButton* b : {m_addButton, m_deleteButton}) {
        b->setFixedSize(72, 24);
        b->setButtonColors(hover, selected, Qt::transparent);
    }
    // Deleting goes through each row's own delete button; the page's button stays without
    // an action, as the row buttons name the sub-station unambiguously.
    m_deleteButton->setEnabled(false);
    m_table = new SlaveTable(this);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_tabTitle);
    top->addStretch();
    top->addWidget(m_addButton);
    top->addWidget(m_deleteButton);
    top->addSpacing(5);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->addLayout(top);
    m_layout->addWidget(m_table);
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_returnButton),
                       static_cast<QWidget*>(m_maxButton), static_cast<QWidget*>(m_closeButton)})
        w->hide();

    connect(m_addButton, &QPushButton::clicked, this, &SlaveUi::onAddClicked);
    connect(m_table, &SlaveTable::signalModify, this, &SlaveUi::openWizard);
    connect(m_closeButton, &QPushButton::clicked, this, &SlaveUi::closeClicked);
    connect(m_maxButton, &QPushButton::clicked, this, &SlaveUi::minAndMaxClicked);
    connect(m_returnButton, &QPushButton::clicked, this, &SlaveUi::returnToParentSlot);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &SlaveUi::onSlotChangedSkin);
}

SlaveSet* SlaveUi::wizard() const { return m_wizard.data(); }

void SlaveUi::onAddClicked()
{
    SlaveManage* manager = SlaveManage::getInstance();
    manager->clearCurrentSlave();
    manager->setCurrentSlaveId(1);
    openWizard();
}

void SlaveUi::openWizard()
{
    // One wizard at a time: the manager holds one editing state.
    if (m_wizard)
        m_wizard->close();
    auto* wizard = new SlaveSet();
    wizard->setTitle(tr("Sub-station Config"));
    connect(wizard, &SlaveSet::signalDone, m_table, &SlaveTable::refreshTable);
    m_wizard = wizard;
    wizard->show();
}

void SlaveUi::placeTitleButtons()
{
    if (m_ownWindow) {
        m_layout->setContentsMargins(0, 40, 0, 0);
        m_closeButton->move(width() - m_closeButton->width(), 0);
        m_maxButton->move(width() - m_closeButton->width() - m_maxButton->width(), 0);
        m_returnButton->move(width() - m_closeButton->width() - m_maxButton->width() - m_returnButton->width(), 0);
        for (QWidget* w : {static_cast<QWidget*>(m_closeButton), static_cast<QWidget*>(m_maxButton),
                           static_cast<QWidget*>(m_returnButton), static_cast<QWidget*>(m_icon)})
            w->raise();
    } else {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
}

void SlaveUi::showMaxState()
{
    m_ownWindow = true;
    m_fullScreen = false;
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_returnButton),
                       static_cast<QWidget*>(m_maxButton), static_cast<QWidget*>(m_closeButton)})
        w->show();
    placeTitleButtons();
    update();
}

void SlaveUi::showNormalState()
{
    m_ownWindow = false;
    m_fullScreen = false;
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_returnButton),
                       static_cast<QWidget*>(m_maxButton), static_cast<QWidget*>(m_closeButton)})
        w->hide();
    placeTitleButtons();
    update();
}

void SlaveUi::resetMaxButton()
{
    m_fullScreen = false;
    m_maxButton->setPicName(QStringLiteral(":/sysButton/max"));
    m_maxButton->setToolTip(tr("Max"));
}

void SlaveUi::minAndMaxClicked()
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
    m_maxButton->resetState();
}

void SlaveUi::closeClicked()
{
    if (m_fullScreen)
        showNormal();
    resetMaxButton();
    emit closeWindow();
    close();
}

void SlaveUi::returnToParentSlot()
{
    if (m_fullScreen)
        showNormal();
    resetMaxButton();
    emit returnToWidget();
}

void SlaveUi::onSlotChangedSkin(bool isDefault)
{
    m_returnButton->setPicName(isDefault ? QStringLiteral(":/sysButton/returntowidget")
                                         : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_maxButton->setPicName(isDefault ? (m_fullScreen ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/sysButton/max"))
                                      : (m_fullScreen ? QStringLiteral(":/skin_sysButton/restore")
                                                      : QStringLiteral(":/skin_sysButton/max")));
    for (PushButton* b : {m_closeButton, m_maxButton, m_returnButton})
        b->setFixedSize(30, 30);
    update();
}

void SlaveUi::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    placeTitleButtons();
}

void SlaveUi::paintEvent(QPaintEvent*)
{
    Theme* theme = Theme::instance();
    QPainter painter(this);
    painter.fillRect(rect(), theme->backColor());
    if (!m_ownWindow)
        return;
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1, Qt::SolidLine));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}

void SlaveUi::mouseMoveEvent(QMouseEvent* event)
{
    if (m_ownWindow && !m_fullScreen)
        DropShadowWidget::mouseMoveEvent(event);
}
