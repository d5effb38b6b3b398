#include "ReverseRegisterPage.h"

#include "GlobalDataCenter.h"
#include "OnlineDevicePage.h"
#include "ReverseRegisterTable.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ReverseRegisterPage::ReverseRegisterPage(QWidget* parent) : ResourcePop(parent)
{
    setFixedSize(770, 420);
    setTitle(tr("Register Search"));
    Theme* theme = Theme::instance();
    auto button = [&](const QString& text) {
        auto* b = new ZPressButton(text, this);
        b->setFixedSize(150, 28);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
        return b;
    };
    m_add = button(tr("Add"));
    m_cancel = button(tr("Cancel"));
    m_refresh = button(tr("Refresh"));
    m_countLabel = new QLabel(this);
    m_countLabel->setStyleSheet(QStringLiteral("color:#ffffff;font-size:13px;"));
    m_table = new ReverseRegisterTable(this);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_refresh);
    countRow->addStretch(1);
    countRow->addWidget(m_countLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_add);
    buttons->addSpacing(16);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 4, 12, 8);
    column->addSpacing(53);
    column->addSpacing(8);
    column->addLayout(countRow);
    column->addSpacing(8);
    column->addWidget(m_table);
    column->addLayout(buttons);
    connect(m_refresh, &QPushButton::clicked, this, &ReverseRegisterPage::slotBnClickedRefresh);
    connect(m_cancel, &QPushButton::clicked, this, &ReverseRegisterPage::slotCancel);
    connect(this, &ShadowPop::signalClose, this, &ReverseRegisterPage::slotCancel);
    connect(m_add, &QPushButton::clicked, this, &ReverseRegisterPage::slotAdd);
    slotBnClickedRefresh();
}

void ReverseRegisterPage::setDeviceClass(int deviceClass)
{
    m_table->setDeviceClass(deviceClass);
}

void ReverseRegisterPage::slotBnClickedRefresh()
{
    m_refresh->setEnabled(false);
    m_table->refreshList();
    m_countLabel->setText(tr("Search Device Number: ") + QString::number(m_table->rowCount()));
    m_refresh->setEnabled(true);
}

void ReverseRegisterPage::slotAdd()
{
    if (m_table->checkSelectedDevices() != 1)
        return;
    QString user;
    QString password;
    if (!OnlineDevicePage::askAccount(user, password))
        return;
    GlobalDataCenter::getInstance()->setDefaultDeviceAccount(user, password);
    m_table->addSelectedDevices(user, password);
    done(1);
}

void ReverseRegisterPage::slotCancel()
{
    done(-1);
}
