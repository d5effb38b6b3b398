#include "EmailConfigPage.h"
#include "frames/WindowDrag.h"

#include "EmailConfigWidget.h"
#include "Theme.h"

#include <QPainter>
#include <QVBoxLayout>

EmailConfigPage::EmailConfigPage(QWidget* parent) : ShadowPop(parent, true)
{
    WindowDrag::install(this);
    setTitle(tr("Email Config"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 50, 15, 5);
    m_form = new EmailConfigWidget(this);
    layout->addWidget(m_form);
    connect(this, &ShadowPop::signalClose, this, &EmailConfigPage::cancelSlot);
    connect(m_form, &EmailConfigWidget::signalCancel, this, &EmailConfigPage::cancelSlot);
    connect(m_form, &EmailConfigWidget::signalSaveEmailConfigSuccess, this, &EmailConfigPage::okSlot);
}

void EmailConfigPage::cancelSlot()
{
    done(-1);
}

void EmailConfigPage::okSlot()
{
    done(1);
}

void EmailConfigPage::paintEvent(QPaintEvent* event)
{
    // The popup base lays the drop shadow; the panel inside it takes the form's colours, as
    // the program's other popups of this kind: a 33-pixel title band and a one-pixel frame
    // in the label colour around a body in the content colour.
    ShadowPop::paintEvent(event);
    QPainter painter(this);
    Theme* theme = Theme::instance();
    const QRect panel = rect().adjusted(5, 5, -5, -5);
    painter.fillRect(panel, theme->contentColor());
    painter.fillRect(QRect(panel.topLeft(), QSize(panel.width(), 33)), theme->labelBgColor());
    painter.setPen(theme->labelBgColor());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(panel.adjusted(0, 0, -1, -1));
}
