#include "OperateButton.h"

#include "resources/CoreResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

OperateButton::OperateButton(const QString& caption, QWidget* parent)
    : QWidget(parent)
{
    orvane::ensureCoreResources();
    m_label = new QLabel(caption, this);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label->resize(40, 30);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_button = new QPushButton(this);
    m_button->setFixedSize(16, 16);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch(1);
    m_layout->addWidget(m_label, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_layout->addWidget(m_button, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_layout->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &OperateButton::button_clicked, Qt::QueuedConnection);
}

void OperateButton::setPicName(const QString& name)
{
    m_button->setStyleSheet(
        QStringLiteral("QPushButton{background-color:transparent;border-style:hidden;background-image:url(%1);}"
                       "QPushButton:hover{background-color:transparent;border-style:hidden;background-image:url(%2_hover);}"
                       "QPushButton:pressed{background-color:transparent;border-style:hidden;background-image:url(%3_press);}")
            .arg(name, name, name));
}

void OperateButton::button_clicked()
{
    emit clicked();
}
