#include "tabwidget/TabWidget.h"

#include "Theme.h"
#include "hostservices/InputResources.h"
#include "hostservices/UiFont.h"
#include "picturebuttons/PushButton.h"
#include "tabwidget/TabPushButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString rgbArgs(QString text, const QColor& c)
{
    return text.arg(c.red(), 0, 10, QLatin1Char(' '))
        .arg(c.green(), 0, 10, QLatin1Char(' '))
        .arg(c.blue(), 0, 10, QLatin1Char(' '));
}

} // namespace

TabWidget::TabWidget(QWidget* parent, bool framed, bool plainStrip)
    : QWidget(parent)
    , m_framed(framed)
    , m_plainStrip(plainStrip)
{
    ensureInputWidgetResources();
    m_framePicture.load(QStringLiteral(":/resourceManage/addpage"));

    setFont(UiFont::standard());

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(0);
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->addLayout(m_buttonRow);
    const int margin = framed ? 5 : 1;
    m_mainLayout->setContentsMargins(margin, margin, margin, margin);
    m_mainLayout->setSpacing(0);

    Theme* theme = Theme::instance();
    // The selected colour appears in %4..%6 twice, so it is filled in as one argument list.
    const QColor content = theme->contentColor();
    const QColor selected = theme->selectedColor();
    m_selectedStyle = QStringLiteral("background:rgb(%1,%2,%3);color:rgb(%4,%5,%6);border-top:2px solid rgb(%4,%5,%6);")
                          .arg(content.red(), 0, 10, QLatin1Char(' '))
                          .arg(content.green(), 0, 10, QLatin1Char(' '))
                          .arg(content.blue(), 0, 10, QLatin1Char(' '))
                          .arg(selected.red(), 0, 10, QLatin1Char(' '))
                          .arg(selected.green(), 0, 10, QLatin1Char(' '))
                          .arg(selected.blue(), 0, 10, QLatin1Char(' '));
    m_normalStyle = rgbArgs(QStringLiteral("background:rgb(%1,%2,%3);color:#ffffff;border-style:hidden;"),
                            plainStrip ? content : theme->labelBgColor());

    m_stack = new QStackedWidget(this);
    m_mainLayout->addWidget(m_stack);

    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    m_closeButton->hide();
    connect(m_closeButton, SIGNAL(clicked()), this, SLOT(close()));
}

int TabWidget::addTab(QWidget* page, const QString& title)
{
    return addTabSized(page, title, QSize(120, 30));
}

int TabWidget::addTabSized(QWidget* page, const QString& title, const QSize& buttonSize)
{
    if (!page)
        return -1;
    const int index = m_stack->addWidget(page);

    auto* button = new TabPushButton(this);
    connect(button, &QPushButton::clicked, button, [button] { emit button->signalSelected(button->pageIndex()); });
    button->setText(title);
    button->setPageIndex(index);
    button->setFixedSize(buttonSize);
    button->setStyleSheet(m_normalStyle);

    m_buttons.append(button);
    if (m_buttons.size() == 1) {
        m_buttonRow->addWidget(button);
        m_buttonRow->addStretch();
    } else {
        // Before the stretch, so the tabs stay packed to the left.
        m_buttonRow->insertWidget(m_buttons.size() - 1, button);
    }

    if (!m_current) {
        m_current = button;
        button->setStyleSheet(m_selectedStyle);
    }
    connect(button, SIGNAL(signalSelected(int)), this, SLOT(onSlotTabSelected(int)));
    return index;
}

int TabWidget::currentIndex() const
{
    return m_current ? m_current->pageIndex() : -1;
}

void TabWidget::setCurrentIndex(int index)
{
    if (select(index))
        update();
}

void TabWidget::onSlotTabSelected(int index)
{
    if (!select(index))
        return;
    update();
    emit currentChanged(index);
}

bool TabWidget::select(int index)
{
    if (m_current && m_current->pageIndex() == index)
        return false;
    TabPushButton* found = nullptr;
    for (TabPushButton* button : qAsConst(m_buttons)) {
        if (button->pageIndex() == index) {
            found = button;
            break;
        }
    }
    if (!found)
        return false;
    m_previous = m_current;
    m_current = found;
    m_current->setStyleSheet(m_selectedStyle);
    m_stack->setCurrentIndex(m_current->pageIndex());
    if (m_previous)
        m_previous->setStyleSheet(m_normalStyle);
    return true;
}

void TabWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Where the strip continues to the right of the tabs; the whole width without tabs.
    int x0 = 0;
    if (!m_buttons.isEmpty()) {
        const QRect last = m_buttons.last()->geometry();
        x0 = last.x() + last.width() - 1;
    }

    if (m_framed)
        paintFrame(painter);

    Theme* theme = Theme::instance();
    const QColor stripColour = m_plainStrip ? theme->contentColor() : theme->labelBgColor();
    if (m_plainStrip) {
        painter.fillRect(QRect(x0, 1, w - 10, 30), stripColour);
        painter.fillRect(QRect(1, 31, w - 3, h - 33), Qt::white);
    } else if (m_framed) {
        painter.fillRect(QRect(x0, 4, w - 8 - 100 * m_buttons.size(), 30), stripColour);
        painter.fillRect(QRect(5, 35, w - 10, h - 40), Qt::white);
    } else {
        painter.fillRect(QRect(x0, 1, w - 10, 30), stripColour);
        painter.fillRect(QRect(1, 31, w - 3, h - 33), Qt::white);
    }

    painter.setPen(stripColour);
    if (m_framed)
        painter.drawLine(x0, 34, w - 6, 34);
    else
        painter.drawLine(x0, 30, w - 1, 30);
}

void TabWidget::paintFrame(QPainter& painter)
{
    const int w = width();
    const int h = height();
    const QPixmap& pic = m_framePicture;
    painter.drawPixmap(QRect(5, h - 5, w - 10, 5), pic, QRect(5, 355, 673, 5));
    painter.drawPixmap(QRect(5, 0, w - 10, 5), pic, QRect(5, 0, 673, 5));
    painter.drawPixmap(QRect(0, 5, 5, h - 10), pic, QRect(0, 5, 5, 351));
    painter.drawPixmap(QRect(w - 5, 5, 5, h - 10), pic, QRect(677, 5, 5, 351));
    painter.drawPixmap(QRect(w - 5, 0, 5, 5), pic, QRect(678, 0, 5, 5));
    painter.drawPixmap(QRect(0, 0, 5, 5), pic, QRect(0, 0, 5, 5));
    painter.drawPixmap(QRect(0, h - 5, 5, 5), pic, QRect(0, 356, 5, 5));
    painter.drawPixmap(QRect(w - 5, h - 5, 5, 5), pic, QRect(678, 356, 5, 5));
}

void TabWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_closeButton->move(width() - m_closeButton->width() - 5, 4);
}
