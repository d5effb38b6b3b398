#include "RefuseAccessWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

RefuseAccessWidget::RefuseAccessWidget(QWidget* parent) : DraggableDialog(parent)
{
    buildFrame(tr("Refuse Pass"), 300, 225);
    auto* caption = new QLabel(tr("Refuse Reason:"), this);
    caption->setObjectName(QStringLiteral("m_refuseReason_label"));
    caption->setFixedSize(100, 22);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->move(20, 50);
    m_reason = new QTextEdit(this);
    m_reason->setAcceptRichText(false);
    m_reason->setGeometry(20, 80, 260, 80);
    m_reason->setStyleSheet(
        QStringLiteral("border-style:solid;border-width:1px;border-color:lightgray;border-radius:1px;"));
    const QString style = QStringLiteral(
        "QPushButton{border-style:solid;border-width:1px;border-color:lightgray;}QPushButton:hover{border-style:"
        "solid;border-width:1px;border-color:lightgreen;}QPushButton:pressed{border-style:solid;border-width:1px;"
        "border-color:blue;}");
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel->setGeometry(300 / 2 - 65 - 10, 180, 65, 23);
    m_ok->setGeometry(300 / 2 - 65 - 10 + 65 + 20, 180, 65, 23);
    m_cancel->setStyleSheet(style);
    m_ok->setStyleSheet(style);
    connect(m_cancel, &QPushButton::clicked, this, &RefuseAccessWidget::cancelSlot);
    connect(m_ok, &QPushButton::clicked, this, &RefuseAccessWidget::okSlot);
}

void RefuseAccessWidget::cancelSlot()
{
    hide();
    m_reason->clear();
}

void RefuseAccessWidget::okSlot()
{
    emit refuseSignal();
    hide();
    m_reason->clear();
}
