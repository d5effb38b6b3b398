#include "OperatorGroupButton.h"

#include "OperateButton.h"

#include <QHBoxLayout>

OperatorGroupButton::OperatorGroupButton(int rowId, QWidget* parent)
    : QWidget(parent)
    , m_rowId(rowId)
{
    auto make = [this](const char* picture) {
        auto* button = new OperateButton(QString(), this);
        button->setPicName(QString::fromLatin1(picture));
        return button;
    };
    m_delete = make(":/resourceManage/delete");
    m_modify = make(":/resourceManage/modify");
    m_setting = make(":/resourceManage/setting");
    m_upgrade = make(":/resourceManage/upgrade");
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->addStretch(1);
    for (OperateButton* b : {m_delete, m_modify, m_setting, m_upgrade})
        m_layout->addWidget(b);
    m_layout->addStretch(1);
    connect(m_delete, SIGNAL(clicked()), this, SLOT(deleteSlot()));
    connect(m_modify, SIGNAL(clicked()), this, SLOT(modifySlot()));
    connect(m_setting, &OperateButton::clicked, this, [this] { emit operatordevice(m_rowId); });
    connect(m_upgrade, &OperateButton::clicked, this, [this] { emit upgradedevice(m_rowId); });
    setLabelColor(QStringLiteral("#ffffff"));
}

void OperatorGroupButton::setLabelColor(const QString& color)
{
    setStyleSheet(QStringLiteral("QLabel{ color:%1; }").arg(color));
}

void OperatorGroupButton::takeOut(OperateButton* button)
{
    m_layout->removeWidget(button);
    button->hide();
}

void OperatorGroupButton::removeDeleteButton() { takeOut(m_delete); }
void OperatorGroupButton::removeSettingButton() { takeOut(m_setting); }
void OperatorGroupButton::removeUpgradeButton() { takeOut(m_upgrade); }

void OperatorGroupButton::deleteSlot() { emit deleteClicked(m_rowId); }
void OperatorGroupButton::modifySlot() { emit modifyClicked(m_rowId); }
void OperatorGroupButton::operatorSlot() { emit operatordevice(m_rowId); }
