#include "UpgradePage.h"

#include "dialogs/FileChooser.h"
#include "CCommon.h"
#include "DeviceNotice.h"
#include "Theme.h"
#include "UpgradeProgress.h"
#include "common/ResourcePrompt.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
UpgradePage::FileChooser& chooserHook()
{
    static UpgradePage::FileChooser chooser;
    return chooser;
}
constexpr int kUpgradeDevice = 1017;
constexpr int kUpgradeProgress = 1019;
} // namespace

#ifdef ORVANE_TEST_HOOKS
void UpgradePage::setFileChooser(FileChooser chooser)
{
    chooserHook() = std::move(chooser);
}
#endif

UpgradePage::UpgradePage(QWidget* parent) : ResourcePop(parent)
{
    setFixedSize(615, 225);
    setTitle(tr("Device Upgrade"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    setStyleSheet(QStringLiteral("QLabel{color:#ffffff;}"));
    auto* label = new QLabel(tr("Upgrade File Path:"), this);
    label->setFixedSize(105, 20);
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setFixedHeight(20);
    m_pathEdit->setStyleSheet(QStringLiteral("QLineEdit{color:#000000;border:1px solid #c9c8cd;}"));
    m_select = new QPushButton(tr("Select..."), this);
    m_select->setFixedSize(64, 20);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar{ height:10px;background:#5d6674;;border-radius:5px;}"
                                             "QProgressBar::chunk{ background:#4980ff;border-radius:5px;}"));
    m_progress->hide();
    Theme* theme = Theme::instance();
    m_upgrade = new ZPressButton(tr("Upgrade"), this);
    m_cancel = new ZPressButton(tr("Cancel"), this);
    for (ZPressButton* b : {m_upgrade, m_cancel}) {
        b->setFixedSize(150, 28);
        b->setButtonColors(theme->selectedColor(), theme->selectedColor(), Qt::white);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 54, 10, 0);
    column->setSpacing(15);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(label);
    pathRow->addWidget(m_pathEdit);
    pathRow->addWidget(m_select);
    column->addLayout(pathRow);
    column->addWidget(m_progress);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_upgrade);
    buttons->addSpacing(25);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addSpacing(12);

    connect(this, &ShadowPop::signalClose, this, &UpgradePage::cancelSlot);
    connect(m_cancel, &QPushButton::clicked, this, &UpgradePage::cancelSlot);
    connect(m_upgrade, &QPushButton::clicked, this, &UpgradePage::upgradeSlot);
    connect(m_select, &QPushButton::clicked, this, &UpgradePage::choosePathSlot);
    connect(CCommon::GetInstance(), &CCommon::signalDeviceNotice, this, &UpgradePage::onSlotReceiveNoticeFunc);
}

void UpgradePage::setDeviceId(int deviceId)
{
    // Another device's page: what was shown for the previous one no longer applies.
    if (deviceId != m_deviceId && !m_started) {
        m_progress->hide();
        m_progress->setValue(0);
    }
    m_deviceId = deviceId;
}

void UpgradePage::choosePathSlot()
{
    const QString path = chooserHook() ? chooserHook()(this)
                                       : ::FileChooser::openFileName(this, tr("Select a Upgrade file!"), QStringLiteral("."),
                                                                      tr("Upgrade Files(*.bin)"),
                                                                      QFileDialog::DontUseNativeDialog);
    m_pathEdit->setText(path);
}

void UpgradePage::upgradeSlot()
{
    if (m_pathEdit->text().isEmpty()) {
        resource::tell(tr("Please select a upgrade file first!"));
        return;
    }
    m_started = true;
    CCommon::GetInstance()->UpgradeDevice(m_deviceId, m_pathEdit->text());
}

void UpgradePage::onSlotReceiveNoticeFunc(void* p)
{
    auto* notice = static_cast<DEVICENOTICE*>(p);
    if (!notice || (notice->nMsgId != kUpgradeDevice && notice->nMsgId != kUpgradeProgress))
        return;
    // Only the upgrade this page started, of its own device, moves it.
    if (!m_started || notice->strDevId != QString::number(m_deviceId))
        return;
    notice->AddRef();
    const int msgId = notice->nMsgId;
    const int handle = notice->nAux;
    const int total = static_cast<int>(notice->nHandle);
    const int value = notice->nValue;
    const int reply = notice->nSubId;
    notice->Release();
    if (msgId == kUpgradeDevice) {
        qDebug() << "upgrade refused, reply" << reply;
        m_started = false;
        resource::tell(tr("Start Upgrade Fail!"));
        return;
    }
    m_progress->show();
    m_upgradeHandle = handle;
    const UpgradeStep step = upgradeStepOf(total, value);
    if (step.kind == UpgradeStep::Progress) {
        m_progress->setValue(step.percent);
    } else if (step.kind == UpgradeStep::Finished) {
        m_progress->hide();
        m_upgradeHandle = 0;
        m_started = false;
        if (!step.resultText.isEmpty())
            resource::tell(step.resultText);
    }
}

void UpgradePage::cancelSlot()
{
    if (!(resource::ask(tr("Are you sure to cancel?"), ZMessageBox::Yes | ZMessageBox::No) & ZMessageBox::Yes))
        return;
    if (m_upgradeHandle != 0) {
        CCommon::GetInstance()->CancelUpgradeDevice(m_deviceId, m_upgradeHandle);
        m_upgradeHandle = 0;
    }
    m_started = false;
    m_pathEdit->clear();
    m_progress->hide();
    done(-1);
}
