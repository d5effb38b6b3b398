/*
 * Puts an icon, a title and three buttons directly on a page window and tracks whether that window
 * is full screen. The widgets are children of the window, not of the strip, so show and hide go
 * through them one by one. Clicks on close and return only reset the maximised state and emit a
 * signal; the window decides what follows. The maximise click acts on the window itself.
 */
#include "PageTitleStrip.h"

#include "Theme.h"
#include "picturebuttons/PushButton.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

PageTitleStrip::PageTitleStrip(QWidget* window, const QString& icon, int titleWidth) : QObject(window), m_window(window)
{
    m_icon = new QLabel(window);
    m_icon->setGeometry(5, 5, 30, 30);
    const QPixmap picture(icon);
    if (!picture.isNull())
        m_icon->setPixmap(picture.scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_title = new QLabel(window);
    m_title->setGeometry(50, 5, titleWidth, 35);
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_close = new PushButton(window);
    m_close->setPicName(QStringLiteral(":/sysButton/close"));
    m_close->setToolTip(tr("Close"));
    m_max = new PushButton(window);
    m_max->setToolTip(tr("Max"));
    m_return = new PushButton(window);
    m_return->setToolTip(tr("Return"));
    // Gives the return and maximise buttons their first pictures; the close button keeps the one
    // set above in every skin.
    onSlotChangedSkin(Theme::instance()->isDefaultSkin());
    // Explicitly hidden children stay hidden when the window is shown, so a docked page starts
    // without a strip.
    hide();
    connect(m_close, &PushButton::clicked, this, [this] {
        resetMaximise();
        emit closeClicked();
    });
    connect(m_return, &PushButton::clicked, this, [this] {
        resetMaximise();
        emit returnClicked();
    });
    connect(m_max, &PushButton::clicked, this, &PageTitleStrip::minAndMaxClicked);
    connect(Theme::instance(), &Theme::changedToDefaultSkin, this, &PageTitleStrip::onSlotChangedSkin);
}

void PageTitleStrip::setTitle(const QString& title)
{
    m_title->setText(title);
}

void PageTitleStrip::show()
{
    place();
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_close),
                       static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_return)}) {
        // Raised as well as shown, so that sibling widgets of the window do not cover the strip.
        w->show();
        w->raise();
    }
}

void PageTitleStrip::hide()
{
    for (QWidget* w : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_close),
                       static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_return)})
        w->hide();
}

// Chains the buttons leftwards from the right edge: in a window 800 wide with buttons 30 wide,
// close lands at 770, maximise at 740 and return at 710. The order matters, as each position is
// taken from the button before it.
void PageTitleStrip::place()
{
    const int w = m_window->width();
    m_close->move(w - m_close->width(), 0);
    m_max->move(m_close->x() - m_max->width(), 0);
    m_return->move(m_max->x() - m_return->width(), 0);
}

// Changes the flag, picture and tip only; the window keeps its present size.
void PageTitleStrip::resetMaximise()
{
    m_maximised = false;
    m_max->setPicName(QStringLiteral(":/sysButton/max"));
    m_max->setToolTip(tr("Max"));
}

void PageTitleStrip::minAndMaxClicked()
{
    const bool plain = Theme::instance()->isDefaultSkin();
    if (!m_maximised) {
        // Set before the window changes, so handlers run by the resize already read the new state.
        m_maximised = true;
        m_max->setPicName(plain ? QStringLiteral(":/sysButton/restore") : QStringLiteral(":/skin_sysButton/restore"));
        m_max->setToolTip(tr("Restore"));
        m_window->showFullScreen();
    } else {
        m_max->setPicName(plain ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
        m_max->setToolTip(tr("Max"));
        m_maximised = false;
        m_window->showNormal();
    }
    // The width may have changed, so the buttons move to the new right edge.
    place();
}

void PageTitleStrip::onSlotChangedSkin(bool isDefaultSkin)
{
    m_return->setPicName(isDefaultSkin ? QStringLiteral(":/sysButton/returntowidget")
                                       : QStringLiteral(":/skin_sysButton/dragreturn"));
    m_max->setPicName(isDefaultSkin ? QStringLiteral(":/sysButton/max") : QStringLiteral(":/skin_sysButton/max"));
}
