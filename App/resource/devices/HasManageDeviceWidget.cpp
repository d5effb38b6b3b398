#include "HasManageDeviceWidget.h"

#include "AddDevicePage.h"
#include "CDevManager.h"
#include "GateGuardService.h"
#include "GlobalDataCenter.h"
#include "ManageDeviceTable.h"
#include "ProgramDir.h"
#include "RegisterServerKeys.h"
#include "SearchDeviceCount.h"
#include "Theme.h"
#include "common/ResourcePrompt.h"
#include "gateguard/AddGateGuard.h"
#include "picturebuttons/ZPressButton.h"
#include "search/OnlineDevicePage.h"
#include "search/ReverseRegisterPage.h"
#include "smallinput/SearchButton.h"
#include "upgrade/UpgradePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

namespace {
constexpr int kGateGuardClass = 4;
}

HasManageDeviceWidget::HasManageDeviceWidget(QWidget* parent) : QWidget(parent)
{
    resize(750, 210);
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    Theme* theme = Theme::instance();
    auto button = [&](const QString& text) {
        auto* b = new ZPressButton(text, this);
        b->setFixedSize(110, 24);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
        return b;
    };
    m_automatic = button(tr("Automatic Search"));
    m_register = button(tr("Register Search"));
    m_add = button(tr("Add Device"));
    m_delete = button(tr("Delete Device"));
    m_filter = new QComboBox(this);
    m_filter->setFixedHeight(24);
    m_filter->addItems({tr("All Device"), tr("Local Device"), tr("P2P Device"), tr("Register Device")});
    m_filter->setStyleSheet(QStringLiteral(
        "QComboBox{color:#ffffff;background:rgba(0,0,0,60);border:1px solid #8F8F8F;border-radius:2px;padding-left:4px;}"
        "QComboBox QAbstractItemView{color:#ffffff;background:#253143;selection-background-color:#449aea;}"));
    m_gateGuardMode = new QCheckBox(tr("Gate Guard Mode"), this);
    m_gateGuardMode->setObjectName(QStringLiteral("gateGuardModeCheck"));
    m_gateGuardMode->setStyleSheet(QStringLiteral("QCheckBox{color:#ffffff;}"
                                                  "QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
                                                  "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}"));
    m_gateGuardMode->hide();
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("search_edit"));
    m_searchEdit->setStyleSheet(QStringLiteral("QLineEdit#search_edit{color:#ffffff;background-color:transparent;"
                                               "border-radius:2px;border-style:solid;border-width:1px;border-color:#8F8F8F;}"));
    m_searchEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_searchEdit->setPlaceholderText(tr("Search"));
    m_searchEdit->setFixedSize(200, 24);
    m_searchEdit->setFont(font);
    m_searchButton = new SearchButton(m_searchEdit);
    m_totalLabel = new QLabel(tr("Number: ") + QStringLiteral("0"), this);
    m_onlineLabel = new QLabel(tr("Online: ") + QStringLiteral("0"), this);
    m_table = new ManageDeviceTable(this);

    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(16, 0, 16, 0);
    for (QWidget* w : {static_cast<QWidget*>(m_automatic), static_cast<QWidget*>(m_register),
                       static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_delete)})
        tools->addWidget(w);
    tools->addStretch(1);
    tools->addWidget(m_gateGuardMode);
    tools->addWidget(m_filter);
    tools->addWidget(m_searchEdit);
    tools->addWidget(m_totalLabel);
    tools->addWidget(m_onlineLabel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    column->addLayout(tools);
    column->addWidget(m_table);

    m_addPage = new AddDevicePage(nullptr);
    m_addPage->setObjectName(QStringLiteral("addPage"));
    m_addPage->setWindowModality(Qt::ApplicationModal);
    m_addPage->hide();
    m_upgradePage = new UpgradePage(nullptr);
    m_upgradePage->setWindowModality(Qt::ApplicationModal);
    m_upgradePage->hide();

    connect(m_add, &QPushButton::clicked, this, &HasManageDeviceWidget::addDeviceSlot);
    connect(m_delete, &QPushButton::clicked, this, &HasManageDeviceWidget::deleteSelectDeviceSlot);
    connect(m_automatic, &QPushButton::clicked, this, &HasManageDeviceWidget::OnlineDeviceSlot);
    connect(m_register, &QPushButton::clicked, this, &HasManageDeviceWidget::ReverseRegister);
    connect(m_table, &ManageDeviceTable::modify, this, &HasManageDeviceWidget::modifyTableSlot);
    connect(m_table, &ManageDeviceTable::recountDevNum, this, &HasManageDeviceWidget::SetDeviceCountManually);
    connect(m_table, &ManageDeviceTable::upgrade, this, &HasManageDeviceWidget::UpgradeTableSlot);
    connect(m_searchButton, &SearchButton::searchButtonClicked, this, &HasManageDeviceWidget::search);
    connect(SearchDeviceCount::getInstance(), &SearchDeviceCount::signalCountRes, this,
            &HasManageDeviceWidget::SetDeviceCountAutomatic);
    connect(m_filter, QOverload<int>::of(&QComboBox::currentIndexChanged), m_table, &ManageDeviceTable::filterByAddingMode);
    connect(m_gateGuardMode, &QCheckBox::toggled, this, &HasManageDeviceWidget::setGateGuardMode);
    refreshGateGuardSwitch();
}

HasManageDeviceWidget::~HasManageDeviceWidget()
{
    delete m_addPage;
    delete m_upgradePage;
    delete m_gateGuardForm;
}

void HasManageDeviceWidget::setDeviceClass(int deviceClass)
{
    m_deviceClass = deviceClass;
    m_addPage->setDeviceClass(deviceClass);
    m_table->setDeviceClass(m_gateGuardOn ? kGateGuardClass : deviceClass);
    SearchDeviceCount::getInstance()->requestCount();
}

void HasManageDeviceWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshGateGuardSwitch();
}

void HasManageDeviceWidget::refreshGateGuardSwitch()
{
    const bool present = GateGuardService::instance() != nullptr;
    m_gateGuardMode->setVisible(present);
    if (!present && m_gateGuardOn)
        m_gateGuardMode->setChecked(false);
}

void HasManageDeviceWidget::setGateGuardMode(bool on)
{
    if (on && GateGuardService::instance() == nullptr)
        on = false;
    if (m_gateGuardOn == on)
        return;
    m_gateGuardOn = on;
    // The table lists the terminals while the switch is on, the view's own class otherwise.
    m_table->setDeviceClass(on ? kGateGuardClass : m_deviceClass);
    m_table->filterByAddingMode(m_filter->currentIndex());
}

void HasManageDeviceWidget::openGateGuardForm(int mode, int deviceId)
{
    if (!m_gateGuardForm) {
        m_gateGuardForm = new AddGateGuard(nullptr);
        m_gateGuardForm->setWindowModality(Qt::ApplicationModal);
    }
    m_gateGuardForm->setMode(mode, deviceId);
    m_gateGuardForm->show();
}

void HasManageDeviceWidget::addDeviceSlot()
{
    if (m_gateGuardOn) {
        openGateGuardForm(1, 0);
        return;
    }
    m_addPage->setPageMode(1, 0, 1);
    m_addPage->show();
}

void HasManageDeviceWidget::modifyTableSlot(int deviceId)
{
    if (m_gateGuardOn) {
        openGateGuardForm(2, deviceId);
        return;
    }
    DeviceRecord record;
    CDevManager::GetInstance()->GetDeviceInfo(deviceId, record);
    m_addPage->setPageMode(2, deviceId, record.addingMode);
    m_addPage->show();
}

void HasManageDeviceWidget::deleteSelectDeviceSlot()
{
    m_table->deleteSelectedDevices();
}

void HasManageDeviceWidget::UpgradeTableSlot(int deviceId)
{
    m_upgradePage->setDeviceId(deviceId);
    m_upgradePage->show();
}

void HasManageDeviceWidget::OnlineDeviceSlot()
{
    auto* page = new OnlineDevicePage(nullptr);
    page->setDeviceClass(m_deviceClass);
    page->exec();
    delete page;
}

void HasManageDeviceWidget::ReverseRegister()
{
    QSettings config(ProgramDir::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    if (config.value(QString::fromLatin1(RegisterServerKeys::registerWidgetEnable), false).toBool()) {
        auto* page = new ReverseRegisterPage(nullptr);
        page->setDeviceClass(m_deviceClass);
        page->exec();
        delete page;
        return;
    }
    resource::tell(tr("Reverse registration listening is not enabled!!"));
    emit signalEnableNotice();
}

void HasManageDeviceWidget::showCounts(int total, int online)
{
    m_totalLabel->setText(tr("Number: ") + QString::number(total));
    m_onlineLabel->setText(tr("Online: ") + QString::number(online));
}

void HasManageDeviceWidget::SetDeviceCountAutomatic(int total, int online)
{
    // A search result stays on the counters until the search is cleared; the shared
    // counter keeps running for the other pages.
    if (m_searchActive)
        return;
    showCounts(total, online);
}

void HasManageDeviceWidget::SetDeviceCountManually(int total, int online)
{
    m_searchActive = true;
    showCounts(total, online);
}

void HasManageDeviceWidget::search(bool searching)
{
    if (!searching) {
        m_searchEdit->clear();
        m_searchButton->showSearchIcon();
        m_searchActive = false;
        m_table->clearSearch();
        m_table->filterByAddingMode(m_filter->currentIndex());
        SearchDeviceCount::getInstance()->requestCount();
        return;
    }
    const QString key = m_searchEdit->text();
    if (key.isEmpty() || key == QLatin1String("Search") || key == QStringLiteral("搜索") || key.trimmed().isEmpty()) {
        m_searchButton->setSearchState(false);
        resource::tell(tr("The key can't be NULL!"));
        return;
    }
    m_table->searchDevices(key);
    m_searchButton->showReturnIcon();
}
