#include "opLogMainWidget.h"

#include "Theme.h"
#include "frame/PageTitleStrip.h"
#include "opLogListWidget.h"
#include "opLogRightWidget.h"

#include <QDate>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

opLogMainWidget::opLogMainWidget(QWidget* parent) : DropShadowWidget(parent)
{
    setMinimumSize(352, 288);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    m_outer = new QVBoxLayout(this);
    m_outer->setSpacing(0);
    m_outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(3, 3, 3, 0);
    m_splitter = new QSplitter(Qt::Horizontal, content);
    m_splitter->setHandleWidth(6);
    auto* stack = new QStackedWidget(m_splitter);
    m_list = new opLogListWidget(stack);
    stack->addWidget(m_list);
    m_panel = new opLogRightWidget(m_splitter);
    // As wide as the event history's panel: the shared time editor needs 220 pixels to show
    // its two times side by side.
    m_panel->setFixedWidth(230);
    m_splitter->addWidget(stack);
    m_splitter->addWidget(m_panel);
    m_splitter->setStretchFactor(0, 1);
    contentLayout->addWidget(m_splitter);
    m_outer->addWidget(content);
    m_strip = new PageTitleStrip(this, QStringLiteral(":/toolWidget/opLog"), 110);
    translateLanguage();
    applyThemeColors();

    connect(m_strip, &PageTitleStrip::closeClicked, this, &opLogMainWidget::closeClicked);
    connect(m_strip, &PageTitleStrip::returnClicked, this, &opLogMainWidget::returnToParentSlot);
    connect(m_panel, &opLogRightWidget::goSearchLog, this, &opLogMainWidget::onSlotGotoSearch);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &opLogMainWidget::onSlotChangedSkin);
}

opLogMainWidget::~opLogMainWidget() = default;

void opLogMainWidget::translateLanguage()
{
    m_strip->setTitle(tr("Operation log"));
    m_panel->translateLanguage();
}

void opLogMainWidget::applyThemeColors()
{
    const QColor back = Theme::instance()->backColor();
    m_splitter->setStyleSheet(QStringLiteral("QSplitter{ background-color:rgb(%1,%2,%3); }"
                                             "QSplitter::handle{ background:rgb(%4,%5,%6); }")
                                  .arg(back.red())
                                  .arg(back.green())
                                  .arg(back.blue())
                                  .arg(back.red())
                                  .arg(back.green())
                                  .arg(back.blue()));
}

bool opLogMainWidget::isMaximised() const
{
    return m_strip->isMaximised();
}

void opLogMainWidget::onSlotGotoSearch(SearchEventInfo& condition)
{
    m_list->searchLog(condition);
}

void opLogMainWidget::resetSearchTime()
{
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    SearchEventInfo condition;
    condition.searchScope = 0;
    condition.startTime = day + QStringLiteral(" 00:00:00");
    condition.endTime = day + QStringLiteral(" 23:59:59");
    m_list->searchLog(condition);
}

void opLogMainWidget::clearLogList()
{
    m_list->clearLogList();
}

void opLogMainWidget::enterStandalone()
{
    m_standalone = true;
    m_outer->setContentsMargins(0, 40, 0, 0);
    m_strip->show();
}

void opLogMainWidget::leaveStandalone()
{
    m_standalone = false;
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_strip->hide();
}

void opLogMainWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    if (m_standalone) {
        m_outer->setContentsMargins(0, 40, 0, 0);
        m_strip->place();
    }
}

void opLogMainWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_standalone && !isMaximised())
        DropShadowWidget::mouseMoveEvent(event);
}

void opLogMainWidget::closeClicked()
{
    m_strip->resetMaximise();
    emit closeWindow();
}

void opLogMainWidget::minAndMaxClicked()
{
    m_strip->minAndMaxClicked();
}

void opLogMainWidget::returnToParentSlot()
{
    m_strip->resetMaximise();
    emit returnToWidget();
}

void opLogMainWidget::onSlotChangedSkin(bool isDefaultSkin)
{
    m_strip->onSlotChangedSkin(isDefaultSkin);
    update();
}

void opLogMainWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), theme->backColor());
    painter.fillRect(rect().adjusted(5, 5, -5, -5), Qt::white);
    if (!m_standalone)
        return;
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
        painter.fillRect(QRect(0, 40, width(), 5), theme->contentColor());
    } else {
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}
