#include "busy/MyResManageButton.h"

#include "hostservices/UiFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MyResManageButton::MyResManageButton(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout;
    m_label = new QLabel(text, this);
    m_button = new QPushButton(this);

    setFixedSize(125, 22);
    setStyleSheet(QStringLiteral("background-color:#ffffff"));

    m_label->setFont(UiFont::standard());
    m_label->setFixedSize(105, 22);
    m_label->setStyleSheet(QStringLiteral("background-color:transparent;color:#ffffff"));

    m_button->setFixedSize(16, 16);

    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch(1);
    m_layout->addWidget(m_button, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_layout->addWidget(m_label, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_layout->addStretch(1);
    setLayout(m_layout);

    // Queued: the owner's handler runs after the click has been handled completely.
    connect(m_button, SIGNAL(clicked()), this, SLOT(button_clicked()), Qt::QueuedConnection);
}

MyResManageButton::~MyResManageButton()
{
    delete m_label;
    delete m_button;
    delete m_layout;
}

void MyResManageButton::button_clicked()
{
    emit clicked();
}
