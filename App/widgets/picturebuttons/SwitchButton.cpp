#include "picturebuttons/SwitchButton.h"

#include "hostservices/InputResources.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QString switchSheet(bool on)
{
    return QStringLiteral("background:transparent;border-style:hidden;background-repeat:no-repeat;"
                          "background-position:center;background-image:url(%1);")
        .arg(on ? QStringLiteral(":/eventplanNew/on") : QStringLiteral(":/eventplanNew/off"));
}

} // namespace

SwitchButton::SwitchButton(QWidget* parent)
    : QWidget(parent)
{
    ensureInputWidgetResources();
    m_button = new QPushButton(this);
    m_button->setFixedSize(38, 24);
    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_button);
    showPicture(false);
    connect(m_button, SIGNAL(clicked()), this, SLOT(clickedSlot()));
}

SwitchButton::~SwitchButton()
{
    delete m_button;
    delete m_layout;
}

void SwitchButton::setSwitchState(bool on)
{
    m_on = on;
    showPicture(on);
}

void SwitchButton::clickedSlot()
{
    m_on = !m_on;
    showPicture(m_on);
    if (m_on)
        emit signalturnOn();
    else
        emit signalturnOff();
}

void SwitchButton::showPicture(bool on)
{
    m_button->setStyleSheet(switchSheet(on));
}
