#include "AccessOperatorWidget.h"

#include "AccessRegisterWidget.h"
#include "CCommon.h"
#include "RefuseAccessWidget.h"

#include <QHBoxLayout>
#include <QPushButton>

AccessOperatorWidget::AccessOperatorWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The dialogs are windows of their own, deleted with the panel.
    m_pass = new AccessRegisterWidget(nullptr);
    m_pass->setWindowModality(Qt::ApplicationModal);
    m_pass->hide();
    m_refuse = new RefuseAccessWidget(nullptr);
    m_refuse->setWindowModality(Qt::ApplicationModal);
    m_refuse->hide();
    const QString style = QStringLiteral(
        "QPushButton{border-style:solid;border-width:1px;border-color:#dce4eb}QPushButton:hover{border-style:solid;"
        "border-width:1px;border-color:lightgreen}QPushButton:pressed{border-style:solid;border-width:1px;"
        "border-color:lightblue}");
    m_release = new QPushButton(tr("Manual release"), this);
    m_refuseButton = new QPushButton(tr("Refuse to pass"), this);
    for (QPushButton* b : {m_release, m_refuseButton}) {
        b->setFixedSize(140, 30);
        b->setStyleSheet(style);
    }
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch();
    m_layout->addWidget(m_release);
    m_layout->addStretch();
    m_layout->addWidget(m_refuseButton);
    m_layout->addStretch();
    connect(m_release, &QPushButton::clicked, this, &AccessOperatorWidget::accessManualSlot);
    connect(m_refuseButton, &QPushButton::clicked, this, &AccessOperatorWidget::accessRejectSlot);
    connect(m_pass, &AccessRegisterWidget::passSignal, this, &AccessOperatorWidget::passSignal);
}

AccessOperatorWidget::~AccessOperatorWidget()
{
    delete m_pass;
    delete m_refuse;
}

void AccessOperatorWidget::accessManualSlot()
{
    m_pass->show();
    CCommon::CenterOnCursorScreen(m_pass);
}

void AccessOperatorWidget::accessRejectSlot()
{
    m_refuse->show();
    CCommon::CenterOnCursorScreen(m_refuse);
}
