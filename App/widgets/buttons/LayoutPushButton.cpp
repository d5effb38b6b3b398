#include "LayoutPushButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

LayoutPushButton::LayoutPushButton(QWidget* parent) : QPushButton(parent)
{
}

void LayoutPushButton::setPixName(const QString& base)
{
    m_baseName = base;
    fixSizeToBase();
}

void LayoutPushButton::setPixName(const QString& base, const QString& icon)
{
    m_baseName = base;
    m_iconName = icon;
    fixSizeToBase();
}

void LayoutPushButton::fixSizeToBase()
{
    // A name that does not load keeps the current size.
    const QPixmap pix(m_baseName);
    if (!pix.isNull() && !pix.size().isEmpty())
        setFixedSize(pix.size());
    update();
}

void LayoutPushButton::setIconPix(const QString& icon)
{
    m_iconName = icon;
    const QPixmap pix(icon);
    setFixedHeight(height() + (pix.isNull() ? 0 : pix.height()));
    m_iconMode = true;
    update();
}

void LayoutPushButton::setIconMode(bool on)
{
    m_iconMode = on;
    update();
}

void LayoutPushButton::setButtonText(const QString& text)
{
    setText(text);
    m_textAlignment = Qt::AlignBottom;
    m_hasText = true;
    update();
}

void LayoutPushButton::enterEvent(QEvent*)
{
    m_state = 1;
    update();
}

void LayoutPushButton::leaveEvent(QEvent*)
{
    m_state = 0;
    update();
}

void LayoutPushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedInside = true;
    m_state = 2;
    update();
}

void LayoutPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressedInside || !rect().contains(event->pos()))
        return;
    setChecked(true);
    m_pressedInside = false;
    m_state = 1;
    update();
    emit checkedStatus();
    emit clicked(false);
}

QPixmap LayoutPushButton::loadVariant(const QString& name, const char* suffix)
{
    if (name.isEmpty())
        return QPixmap();
    if (suffix) {
        const QPixmap variant(name + QLatin1String(suffix));
        if (!variant.isNull())
            return variant;
    }
    return QPixmap(name);
}

void LayoutPushButton::paintEvent(QPaintEvent*)
{
    const char* suffix = m_state == 1 ? "_hover" : m_state == 2 ? "_pressed" : nullptr;
    const QPixmap base = loadVariant(m_baseName, suffix);
    const QPixmap icon = loadVariant(m_iconName, suffix);
    QPainter painter(this);
    if (!base.isNull())
        painter.drawPixmap(rect(), base);
    if (m_iconMode && !icon.isNull()) {
        if (!isCheckable()) {
            painter.drawPixmap((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon);
        } else if (isChecked()) {
            const int x = (width() - icon.width()) / 2;
            if (m_textAlignment == Qt::AlignTop)
                painter.drawPixmap(x, 0, icon);
            else if (m_textAlignment == Qt::AlignBottom)
                painter.drawPixmap(x, height() - icon.height(), icon);
            else
                painter.drawPixmap(0, 0, icon);
        }
    }
    if (m_hasText) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}
