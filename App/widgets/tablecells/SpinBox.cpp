#include "SpinBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

SpinBox::SpinBox(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    m_timeLabel = new QLabel(tr("Time(S)"), this);
    m_minLabel = new QLabel(tr("Min"), this);
    for (QLabel* label : {m_timeLabel, m_minLabel}) {
        label->setStyleSheet(QStringLiteral("color:#ffffff"));
        label->setFixedSize(90, 16);
        label->setFont(font);
    }
    m_minLabel->hide();
    m_spin = new QSpinBox(this);
    m_spin->setFixedSize(65, 20);
    m_spin->setFont(font);
    m_spin->setStyleSheet(QStringLiteral(
        "QSpinBox{border-radius:1px;}"
        "QSpinBox::up-button{image:url(:/common/spinbox_up);}"
        "QSpinBox::up-button:hover{image:url(:/common/spinbox_up_hover);}"
        "QSpinBox::down-button{image:url(:/common/spinbox_down_hover);}"
        "QSpinBox::down-button:hover{image:url(:/common/spinbox_down_hover);}"));
    m_spin->installEventFilter(this);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch();
    m_layout->addWidget(m_timeLabel);
    m_layout->addWidget(m_spin);
    m_layout->addWidget(m_minLabel);
    m_layout->addStretch();
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &SpinBox::valueChangedSlot);
}

int SpinBox::value() const { return m_spin->value(); }
void SpinBox::setMinimum(int minimum) { m_spin->setMinimum(minimum); }
void SpinBox::setValue(int value) { m_spin->setValue(value); }
void SpinBox::showLabel() { m_minLabel->show(); }
void SpinBox::hideTimeLabel() { m_timeLabel->hide(); }

void SpinBox::valueChangedSlot(int value)
{
    emit valueChanged(m_row, value);
}

bool SpinBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_spin && event->type() == QEvent::MouseButtonPress) {
        emit selectCurIndex(m_row);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
