#include "OnlineDevicePage.h"

#include "GlobalDataCenter.h"
#include "Ipv4Order.h"
#include "OnlineDeviceTable.h"
#include "PassWordPage.h"
#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
OnlineDevicePage::AccountPrompt& accountHook()
{
    static OnlineDevicePage::AccountPrompt prompt;
    return prompt;
}
} // namespace

#ifdef ORVANE_TEST_HOOKS
void OnlineDevicePage::setAccountPrompt(AccountPrompt prompt)
{
    accountHook() = std::move(prompt);
}
#endif

bool OnlineDevicePage::askAccount(QString& user, QString& password)
{
    if (accountHook())
        return accountHook()(user, password);
    auto* page = new PassWordPage(nullptr);
    const bool accepted = page->exec() == 1;
    if (accepted) {
        user = page->getUserName();
        password = page->getPassWord();
    }
    delete page;
    return accepted;
}

OnlineDevicePage::OnlineDevicePage(QWidget* parent) : ResourcePop(parent)
{
    setFixedSize(770, 420);
    setTitle(tr("Automatic Search"));
    Theme* theme = Theme::instance();
    auto button = [&](const QString& text) {
        auto* b = new ZPressButton(text, this);
        b->setFixedSize(150, 28);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
        return b;
    };
    m_search = button(tr("Search"));
    m_add = button(tr("Add"));
    m_cancel = button(tr("Cancel"));
    m_refresh = button(tr("Refresh"));
    auto* segment = new QLabel(tr("Device Segment:"), this);
    segment->setStyleSheet(QStringLiteral("color:#ffffff;font-size:13px;"));
    auto edit = [&]() {
        auto* e = new QLineEdit(this);
        e->setFixedSize(215, 32);
        e->setPlaceholderText(QStringLiteral("0.0.0.0"));
        e->setStyleSheet(QStringLiteral("QLineEdit{color:#ffffff;background:transparent;border:1px solid #8F8F8F;}"));
        return e;
    };
    m_beginEdit = edit();
    m_endEdit = edit();
    auto* line = new QFrame(this);
    line->setFixedSize(20, 2);
    line->setStyleSheet(QStringLiteral("background:#8F8F8F;"));
    m_countLabel = new QLabel(this);
    m_countLabel->setStyleSheet(QStringLiteral("color:#ffffff;font-size:13px;"));
    showCount(0);
    m_table = new OnlineDeviceTable(this);

    auto* segmentRow = new QHBoxLayout;
    segmentRow->addWidget(segment);
    segmentRow->addWidget(m_beginEdit);
    segmentRow->addSpacing(12);
    segmentRow->addWidget(line);
    segmentRow->addSpacing(12);
    segmentRow->addWidget(m_endEdit);
    segmentRow->addSpacing(6);
    segmentRow->addWidget(m_search);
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
    column->addLayout(segmentRow);
    column->addSpacing(8);
    column->addLayout(countRow);
    column->addSpacing(8);
    column->addWidget(m_table);
    column->addLayout(buttons);

    connect(m_search, &QPushButton::clicked, this, &OnlineDevicePage::slotBnClickedSearch);
    connect(m_refresh, &QPushButton::clicked, this, &OnlineDevicePage::slotBnClickedRefresh);
    connect(m_table, &OnlineDeviceTable::signalRefreshSuccessful, this, &OnlineDevicePage::refreshSuccessfulSlot);
    connect(m_cancel, &QPushButton::clicked, this, &OnlineDevicePage::slotCancel);
    connect(this, &ShadowPop::signalClose, this, &OnlineDevicePage::slotCancel);
    connect(m_add, &QPushButton::clicked, this, &OnlineDevicePage::slotAdd);
    slotBnClickedRefresh();
}

void OnlineDevicePage::setDeviceClass(int deviceClass)
{
    m_table->setDeviceClass(deviceClass);
}

void OnlineDevicePage::showCount(int count)
{
    m_countLabel->setText(tr("Search Device Number: ") + QString::number(count));
}

void OnlineDevicePage::slotBnClickedRefresh()
{
    m_searching = true;
    for (QWidget* w : {static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_add),
                       static_cast<QWidget*>(m_refresh), static_cast<QWidget*>(m_beginEdit),
                       static_cast<QWidget*>(m_endEdit)})
        w->setEnabled(false);
    m_beginEdit->clear();
    m_endEdit->clear();
    showCount(0);
    m_table->startSearch();
}

void OnlineDevicePage::refreshSuccessfulSlot()
{
    m_searching = false;
    for (QWidget* w : {static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_add),
                       static_cast<QWidget*>(m_refresh), static_cast<QWidget*>(m_beginEdit),
                       static_cast<QWidget*>(m_endEdit)})
        w->setEnabled(true);
    showCount(m_table->rowCount());
}

void OnlineDevicePage::slotBnClickedSearch()
{
    m_table->clearSelection();
    const QString begin = m_beginEdit->text();
    const QString end = m_endEdit->text();
    if (begin.isEmpty() && end.isEmpty()) {
        for (int r = 0; r < m_table->rowCount(); ++r)
            m_table->setRowHidden(r, false);
        showCount(m_table->rowCount());
        return;
    }
    if (!ipv4text::isDottedAddress(begin)) {
        resource::tell(tr("The begin ip invalid!"));
        return;
    }
    if (!ipv4text::isDottedAddress(end)) {
        resource::tell(tr("The last ip invalid!"));
        return;
    }
    if (ipv4text::cleaned(begin) == ipv4text::cleaned(end)) {
        resource::tell(tr("Two equal ip!"));
        return;
    }
    const QVector<int> b = ipv4text::octets(begin);
    const QVector<int> e = ipv4text::octets(end);
    int count = 0;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QTableWidgetItem* ip = m_table->item(r, 1);
        const bool inside = ip && ipv4text::insideSegment(ip->text(), b, e);
        m_table->setRowHidden(r, !inside);
        count += inside ? 1 : 0;
    }
    showCount(count);
    if (count == 0)
        resource::tell(tr("no found!"));
}

void OnlineDevicePage::slotAdd()
{
    if (m_table->checkSelectedDevices() != 1)
        return;
    QString user;
    QString password;
    if (!askAccount(user, password))
        return;
    GlobalDataCenter::getInstance()->setDefaultDeviceAccount(user, password);
    m_table->addSelectedDevices(user, password);
    done(1);
}

void OnlineDevicePage::slotCancel()
{
    if (m_searching &&
        !(resource::ask(tr("Still searching,sure to cancel?"), ZMessageBox::Yes | ZMessageBox::No) & ZMessageBox::Yes))
        return;
    done(-1);
}
