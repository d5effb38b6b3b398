#include "DisarmSetBar.h"

#include "WeekSchedule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DisarmSetBar::DisarmSetBar(QWidget* parent)
    : QWidget(parent)
{
    resize(200, 25);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setFixedWidth(40);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_bar = new DisarmSetBarBack(this);
    m_settings = new QPushButton(this);
    m_settings->setMaximumSize(16, 16);
    m_settings->setCursor(Qt::PointingHandCursor);
    m_settings->setStyleSheet(QStringLiteral(
        "QPushButton{border-style:hidden;background-image:url(:/planConfig/setting)}"
        "QPushButton:hover{border-style:hidden;background-image:url(:/planConfig/setting_hover)}"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(30, 0, 30, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_bar);
    layout->addWidget(m_settings);
    m_bar->getDayTime(m_values);
    connect(m_settings, &QPushButton::clicked, this, [this] { emit signalSetWeek(m_day); });
    connect(m_bar, &DisarmSetBarBack::signalMouseRealse, this, [this] {
        m_bar->getDayTime(m_values);
        emit signalSingalWeekTime();
    });
}

void DisarmSetBar::setTitle(const QString& title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void DisarmSetBar::setDayTime(const unsigned char quarters[DisarmSetBarBack::kSlots])
{
    for (int i = 0; i < DisarmSetBarBack::kSlots; ++i) {
        m_values[i] = quarters[i] == WeekSchedule::kArmed ? 1 : 0;
    }
    m_bar->setDayTime(m_values);
}

void DisarmSetBar::getDayTime(int out[DisarmSetBarBack::kSlots]) const
{
    std::copy(std::begin(m_values), std::end(m_values), out);
}
