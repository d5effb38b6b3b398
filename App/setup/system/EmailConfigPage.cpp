#include "EmailConfigPage.h"

#include "EmailConfigWidget.h"

#include <QMouseEvent>
#include <QVBoxLayout>

EmailConfigPage::EmailConfigPage(QWidget* parent) : ShadowPop(parent, true)
{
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

void EmailConfigPage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_pressWindow = pos();
        m_pressGlobal = event->globalPos();
    }
    ShadowPop::mousePressEvent(event);
}

void EmailConfigPage::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(m_pressWindow + event->globalPos() - m_pressGlobal);
    ShadowPop::mouseMoveEvent(event);
}

void EmailConfigPage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    ShadowPop::mouseReleaseEvent(event);
}
