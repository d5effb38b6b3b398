/*
 * Draws one alarm tab and turns clicks on it into signals that carry its event id. Two flags,
 * selected and hovered, decide the look: either one switches the tab to the content colour. The
 * background is filled in paintEvent, while the labels get their style sheets from applyLook, so a
 * change of either flag needs both applyLook and update.
 */
#include "TitleButton.h"

#include "Theme.h"
#include "resources/CoreResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
const char* const kCrossSheet =
    "QPushButton{background-position:center;border-style:hidden}"
    "QPushButton:Hover{background-position:center;border-style:hidden;border-image:url(:/singleScreen/close)}"
    "QPushButton:Pressed{background-position:center;border-style:hidden;border-image:url(:/singleScreen/close)}";
}

// The event id identifies the tab to its listeners, while the number is only for display and is
// kept nowhere but in the label.
TitleButton::TitleButton(int eventId, int number, QWidget* parent)
    : QPushButton(parent)
    , m_eventId(eventId)
{
    orvane::ensureCoreResources();
    setFixedSize(125, 38);
    setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;"));
    m_alarmLabel = new QLabel(tr("Alarm"), this);
    m_alarmLabel->setFixedHeight(38);
    m_alarmLabel->setContentsMargins(5, 0, 0, 0);
    m_numberLabel = new QLabel(QString::number(number), this);
    m_numberLabel->setFixedSize(20, 38);
    m_closeButton = new QPushButton(this);
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setStyleSheet(QString::fromLatin1(kCrossSheet));
    m_closeButton->hide();
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 5, 0);
    m_layout->addWidget(m_alarmLabel);
    m_layout->addWidget(m_numberLabel);
    m_layout->addStretch();
    m_layout->addWidget(m_closeButton);
    // The cross is a child button that takes its own clicks, so closing a tab does not also report
    // it as clicked.
    connect(this, &QPushButton::clicked, this, &TitleButton::onSlotClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &TitleButton::onSlotClosedClicked);
    // Both labels must exist by now, since applyLook writes to them.
    applyLook();
}

// Reads the number back from the label text; toInt would give 0 for text that is not a number.
int TitleButton::number() const
{
    return m_numberLabel->text().toInt();
}

void TitleButton::setSelected(bool selected)
{
    // Selecting one tab calls this for every tab in the row, so the early return spares unchanged
    // tabs a new style sheet and a repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    applyLook();
    update();
}

// The label colours follow the tab's state; they are set when the state changes rather
// than while painting, so that painting never schedules another paint.
void TitleButton::applyLook()
{
    QString sheet = QStringLiteral("color:#ffffff;background-color:transparent;");
    // This is the same condition that paintEvent uses for its fill; if the two differed, the
    // labels would stand out as blocks of another colour.
    if (m_selected || m_hovered) {
        const QColor c = Theme::instance()->contentColor();
        sheet = QStringLiteral("color:#ffffff;background-color:rgb(%1,%2,%3);").arg(c.red()).arg(c.green()).arg(c.blue());
    }
    m_alarmLabel->setStyleSheet(sheet);
    m_numberLabel->setStyleSheet(sheet);
}

void TitleButton::onSlotClicked()
{
    emit signalClicked(m_eventId);
}

void TitleButton::onSlotClosedClicked()
{
    emit signalClosedClicked(m_eventId);
}

void TitleButton::enterEvent(QEvent* event)
{
    m_hovered = true;
    m_closeButton->show();
    applyLook();
    update();
    QPushButton::enterEvent(event);
}

void TitleButton::leaveEvent(QEvent* event)
{
    // A selected tab keeps the content colour after the pointer leaves, because m_selected still
    // holds; only the cross disappears.
    m_hovered = false;
    m_closeButton->hide();
    applyLook();
    update();
    QPushButton::leaveEvent(event);
}

void TitleButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), (m_selected || m_hovered) ? theme->contentColor() : theme->titleColor());
    // The painter ends before the base handler runs, since a widget can have only one active
    // painter at a time.
    painter.end();
    QWidget::paintEvent(event); // no push-button frame
}
