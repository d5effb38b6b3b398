#include "VisitorCtrlBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {
const char kActive[] = "background-color:white;color:#32b431;border-top-style:solid;border-top-width:2px;"
                       "border-top-color:#32b431;";
const char kInactive[] = "background-color:#f1f8fb;color:#323535;border-style:hidden;border-bottom-style:solid;"
                         "border-bottom-width:1px;;border-bottom-color:lightgray;";
} // namespace

VisitorCtrlBar::VisitorCtrlBar(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QWidget{ background-color:white;border:none; }"));
    resize(500, 30);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedHeight(35);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    m_register = new QPushButton(tr("Access registration"), this);
    m_record = new QPushButton(tr("Access record"), this);
    for (QPushButton* b : {m_register, m_record}) {
        b->setFont(font);
        b->setFixedSize(120, 35);
    }
    m_register->setStyleSheet(QString::fromLatin1(kActive));
    m_record->setStyleSheet(QString::fromLatin1(kInactive));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    m_layout->addWidget(m_register);
    m_layout->addWidget(m_record);
    m_layout->addStretch();
    connect(m_register, &QPushButton::clicked, this, &VisitorCtrlBar::showRegisterInOutPage);
    connect(m_record, &QPushButton::clicked, this, &VisitorCtrlBar::showRecordInOutPage);
}

void VisitorCtrlBar::showRegisterInOutPage()
{
    m_register->setStyleSheet(QString::fromLatin1(kActive));
    m_record->setStyleSheet(QString::fromLatin1(kInactive));
    emit showRegisterInOutPageSignal();
}

void VisitorCtrlBar::showRecordInOutPage()
{
    m_record->setStyleSheet(QString::fromLatin1(kActive));
    m_register->setStyleSheet(QString::fromLatin1(kInactive));
    emit showRecordInOutPageSignal();
}

void VisitorCtrlBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(241, 248, 251));
    painter.setBrush(QColor(241, 248, 251));
    painter.drawRect(rect());
    painter.setPen(QColor(Qt::lightGray));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
