#include "iisTaskPanel.h"

#include "iisTaskBox.h"

#include <QPainter>
#include <QVBoxLayout>

iisTaskPanel::iisTaskPanel(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
}

void iisTaskPanel::addWidget(QWidget* widget)
{
    m_layout->addWidget(widget);
    if (m_hasScheme) {
        if (auto* box = qobject_cast<iisTaskBox*>(widget))
            box->setScheme(&m_scheme);
    }
}

void iisTaskPanel::addStretch(int stretch) { m_layout->addStretch(stretch); }

void iisTaskPanel::setScheme(iisTaskPanelScheme* scheme)
{
    if (!scheme)
        return;
    m_scheme = *scheme;
    m_hasScheme = true;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto* box = qobject_cast<iisTaskBox*>(m_layout->itemAt(i)->widget()))
            box->setScheme(&m_scheme);
    }
    update();
}

void iisTaskPanel::paintEvent(QPaintEvent*)
{
    if (!m_hasScheme)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_scheme.panelBackground);
}
