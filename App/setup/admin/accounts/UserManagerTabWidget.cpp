/*
 * Builds the window around two pages, users and roles, in one TabWidget above the bottom bar, and
 * passes language and skin changes on to its parts. Both docked and standalone looks come from
 * m_standalone alone: layoutTitleBar turns it into margins and strip visibility, paintEvent into a
 * title background, mouseMoveEvent into whether the base class sees the move. The strip's buttons
 * come back as signals that end in closeWindow or returnToWidget. Neither of these changes
 * m_standalone; that takes enterStandalone or leaveStandalone.
 */
#include "UserManagerTabWidget.h"

#include "RoleManagerWidget.h"
#include "Theme.h"
#include "UserManagerWidget.h"
#include "bars/BottomWidget.h"
#include "frame/PageTitleStrip.h"
#include "tabwidget/TabWidget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

UserManagerTabWidget::UserManagerTabWidget(QWidget* parent) : DropShadowWidget(parent)
{
    setMinimumSize(352, 288);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    m_strip = new PageTitleStrip(this, QStringLiteral(":/toolWidget/yuan-user"), 130);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    auto* pageArea = new QVBoxLayout();
    pageArea->setContentsMargins(3, 3, 3, 0);
    m_bottomBar = new BottomWidget(this);
    m_users = new UserManagerWidget(this);
    m_roles = new RoleManagerWidget(this);
    m_tabs = new TabWidget(this);
    m_tabs->addTab(m_users, tr("User"));
    m_tabs->addTab(m_roles, tr("Role"));
    pageArea->addWidget(m_tabs);
    m_mainLayout->addLayout(pageArea);
    m_mainLayout->addWidget(m_bottomBar);
    // Needs the strip and both pages to exist already, since it calls straight into all three.
    translateLanguage();

    connect(m_strip, &PageTitleStrip::closeClicked, this, &UserManagerTabWidget::closeClicked);
    connect(m_strip, &PageTitleStrip::returnClicked, this, &UserManagerTabWidget::returnToParentSlot);
    // A role's change shows at once in the users' Role column.
    connect(m_roles, &RoleManagerWidget::signalIsChange, m_users, &UserManagerWidget::freshData);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &UserManagerTabWidget::onSlotChangedSkin);
}

UserManagerTabWidget::~UserManagerTabWidget() = default;

void UserManagerTabWidget::translateLanguage()
{
    m_strip->setTitle(tr("User Manage"));
    m_users->translateLanguage();
    m_roles->translateLanguage();
}

bool UserManagerTabWidget::isMaximised() const
{
    return m_strip->isMaximised();
}

void UserManagerTabWidget::enterStandalone()
{
    m_standalone = true;
    layoutTitleBar();
}

void UserManagerTabWidget::leaveStandalone()
{
    m_standalone = false;
    layoutTitleBar();
}

// The top margin of 40 keeps the pages clear of the strip and equals the band height painted in
// paintEvent; change both together.
void UserManagerTabWidget::layoutTitleBar()
{
    if (m_standalone) {
        m_mainLayout->setContentsMargins(0, 40, 0, 0);
        m_strip->show();
    } else {
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        m_strip->hide();
    }
}

void UserManagerTabWidget::closeClicked()
{
    // Full-screen state is dropped before the signal, so a receiver asking isMaximised gets false.
    m_strip->resetMaximise();
    emit closeWindow();
    close();
}

void UserManagerTabWidget::minAndMaxClicked()
{
    m_strip->minAndMaxClicked();
}

void UserManagerTabWidget::returnToParentSlot()
{
    m_strip->resetMaximise();
    emit returnToWidget();
}

void UserManagerTabWidget::onSlotChangedSkin(bool isDefaultSkin)
{
    m_strip->onSlotChangedSkin(isDefaultSkin);
    update();
}

void UserManagerTabWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A docked or full-screen window keeps its place, so the base class gets moves only when
    // standalone and not maximised.
    if (m_standalone && !isMaximised())
        DropShadowWidget::mouseMoveEvent(event);
}

void UserManagerTabWidget::paintEvent(QPaintEvent* event)
{
    DropShadowWidget::paintEvent(event);
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.setPen(theme->backColor());
    painter.setBrush(theme->backColor());
    painter.drawRect(0, 0, width(), height());
    if (!m_standalone)
        return;
    if (theme->isDefaultSkin()) {
        painter.setPen(QPen(theme->titleColor(), 1));
        painter.setBrush(theme->titleColor());
        painter.drawRect(0, 0, width(), 40);
    } else {
        // Other skins draw one picture stretched over the whole window, not just the title band;
        // with a null picture the plain back colour stays.
        const QPixmap skin = theme->skinPixmap(false);
        if (!skin.isNull())
            painter.drawPixmap(rect(), skin);
    }
}

void UserManagerTabWidget::resizeEvent(QResizeEvent* event)
{
    DropShadowWidget::resizeEvent(event);
    // The strip's buttons sit flush right, so each new width must place them again, which
    // m_strip->show() does while standalone.
    layoutTitleBar();
}
