#include "DeleteButton.h"

#include "resources/CoreResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

DeleteButton::DeleteButton(QWidget* parent)
    : QWidget(parent)
{
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPixelSize(12);
    m_button = new QPushButton(this);
    m_button->setFixedSize(16, 16);
    m_button->setCursor(Qt::PointingHandCursor);
    orvane::ensureCoreResources();
    setIcon(QStringLiteral(":/pointPatro/add"));
    m_label = new QLabel(this);
    m_label->setFixedSize(20, 16);
    m_label->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    m_label->setFont(m_font);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_button);
    m_layout->addWidget(m_label);
    connect(m_button, &QPushButton::clicked, this, &DeleteButton::del_buttonClicked);
}

void DeleteButton::setIcon(const QString& resource)
{
    m_button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;background-image:url(%1);}"
                                           "QPushButton:hover,pressed{background:transparent;border:none;"
                                           "background-image:url(%1_hover);}")
                                .arg(resource));
}

void DeleteButton::setText(const QString& text)
{
    m_label->setText(text);
    if (text.isEmpty()) {
        m_label->hide();
    }
}

void DeleteButton::del_buttonClicked()
{
    if (m_deleteMode) {
        emit delBindData(m_index);
    } else {
        emit addClicked();
    }
}
