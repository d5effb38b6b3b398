#include "SlaveSetUser.h"

#include "SlaveManage.h"
#include "SlaveSetAddUserWidget.h"
#include "SlaveSetUserTable.h"
#include "SlaveText.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

SlaveSetUser::SlaveSetUser(QWidget* parent) : QWidget(parent)
{
    m_edited.id = -1;
    m_edited.pid = -1;
    m_table = new SlaveSetUserTable(this);
    m_table->setFixedHeight(265);
    m_add = new ZPressButton(tr("Add User"), this);
    m_add->setFixedSize(72, 24);
    const QColor selected = Theme::instance()->selectedColor();
    QColor hover = selected;
    hover.setAlphaF(0.5);
    m_add->setButtonColors(hover, selected, Qt::white);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(91, 1, 91, 1);
    column->setSpacing(2);
    column->addWidget(m_table);
    auto* row = new QHBoxLayout;
    row->addStretch(25);
    row->addWidget(m_add);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch();
    connect(m_add, &QPushButton::clicked, this, &SlaveSetUser::onAddUserClicked);
}

void SlaveSetUser::onAddUserClicked()
{
    m_edited = SlaveUserRecord();
    m_edited.id = -1;
    m_edited.pid = -1;
    auto* dialog = new SlaveSetAddUserWidget();
    dialog->setUserRecord(&m_edited);
    connect(dialog, &SlaveSetAddUserWidget::signalSave, this, &SlaveSetUser::addUser);
    // The dialog writes into this page's record; it does not outlive the page.
    connect(this, &QObject::destroyed, dialog, &QWidget::close);
    dialog->show();
}

void SlaveSetUser::addUser()
{
    SlaveManage* manager = SlaveManage::getInstance();
    m_edited.id = manager->getMaxUserId() + 1;
    m_table->addUserRow(slavetext::read(m_edited.name), slavetext::read(m_edited.remark), m_edited.id);
    manager->addSlaveUser(m_edited);
}

void SlaveSetUser::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Theme::instance()->labelBgColor());
    painter.drawRect(90, 0, 419, 299);
}
