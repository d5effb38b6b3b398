#include "PlanConfigCtrlBar.h"

#include "Theme.h"
#include "hostservices/UiFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

PlanConfigCtrlBar::PlanConfigCtrlBar(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background-color:white"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedHeight(30);
    QFont font = UiFont::standard();
    font.setPixelSize(12);
    setFont(font);
    m_viewPlan = new QPushButton(tr("View Plan"), this);
    m_viewPlan->setFixedSize(100, 35);
    m_viewPlan->setFont(font);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 10, 0);
    m_layout->setSpacing(10);
    m_layout->addWidget(m_viewPlan);
    m_layout->addStretch();
    initStyle();
    connect(m_viewPlan, &QPushButton::clicked, this, &PlanConfigCtrlBar::planViewSlot);
}

void PlanConfigCtrlBar::initStyle()
{
    const QColor back = Theme::instance()->backColor();
    const QColor selected = Theme::instance()->selectedColor();
    m_selectedStyle = QStringLiteral("background-color:rgb(%1,%2,%3);color:rgb(%4,%5,%6);border-top-style:solid;"
                                     "border-top-width:4px;border-top-color:rgb(%4,%5,%6);")
                          .arg(back.red())
                          .arg(back.green())
                          .arg(back.blue())
                          .arg(selected.red())
                          .arg(selected.green())
                          .arg(selected.blue());
    m_viewPlan->setStyleSheet(m_selectedStyle);
}

void PlanConfigCtrlBar::planViewSlot()
{
    m_viewPlan->setStyleSheet(m_selectedStyle);
    // The page then shows the cards, or the editor while a plan view is being edited.
    emit planViewClicked();
}

void PlanConfigCtrlBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor c = Theme::instance()->labelBgColor();
    painter.setPen(QPen(c, 1, Qt::SolidLine));
    painter.setBrush(c);
    painter.drawRect(0, 0, width(), height());
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
