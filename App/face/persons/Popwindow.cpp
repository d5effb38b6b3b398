#include "Popwindow.h"

#include "dialogs/ZMessageBox.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

Popwindow::Popwindow(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    m_edit = new QLineEdit(this);
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_layout = new QGridLayout(this);
    m_layout->addWidget(m_edit, 0, 0, 1, 2);
    m_layout->addWidget(m_ok, 1, 0);
    m_layout->addWidget(m_cancel, 1, 1);
    connect(m_ok, &QPushButton::clicked, this, &Popwindow::accept);
    connect(m_cancel, &QPushButton::clicked, this, &Popwindow::close);
}

void Popwindow::accept()
{
    const QString name = m_edit->text();
    if (name.isEmpty()) {
        ZMessageBox::showMessage(tr("Name is empty!"), ZMessageBox::Ok);
        return;
    }
    emit signalName(name);
    close();
}

void Popwindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(7, 130, 237));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
