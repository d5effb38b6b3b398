#include "PresetPointWidget.h"

#include "CCommon.h"
#include "PointPatroWidget.h"
#include "PtzNotice.h"
#include "SqlLogDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"
#include "preset/SqlPresetDatabase.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Message 603 operations: store the present position as a preset, or go to a preset.
constexpr int kStorePreset = 22;
constexpr int kGotoPreset = 21;
constexpr int kPresetAddedLogType = 1005;
} // namespace

PresetPointWidget::PresetPointWidget(QWidget* parent) : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_topRow = new QHBoxLayout();
    m_topRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow = new QHBoxLayout();
    m_buttonRow->setContentsMargins(0, 0, 0, 0);

    m_presetBox = new QComboBox(this);
    m_presetBox->setEditable(true);
    m_presetBox->setFixedSize(130, 23);
    m_presetBox->lineEdit()->setMaxLength(64);
    m_presetBox->setInsertPolicy(QComboBox::NoInsert);
    m_presetBox->setStyleSheet(QStringLiteral(
        "QComboBox{ color:#ffffff;background-color:transparent;border-radius:2px;border-style:solid;border-width:1px;"
        "border-radius:2px;border-color:#8f8f8f; }QComboBox::drop-down{ border:none; }"
        "QListView{ color:rgb(255,255,255);background-color:#253143;border:0px}"
        "QComboBox::down-arrow{ image:url(:/common/down-arrow); }"));
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setFixedSize(30, 23);
    m_deleteButton->setToolTip(tr("delete"));
    m_deleteButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:transparent;background-repeat:no-repeat;background-position:center;border:none;"
        "background-image:url(:/resourceManage/delete); }"
        "QPushButton:hover{ background-repeat:no-repeat;background-position:center;border:none;"
        "background-image:url(:/resourceManage/delete_hover); }"
        "QPushButton:pressed{ background-repeat:no-repeat;background-position:center;border:none;"
        "background-image:url(:/resourceManage/delete_press); }"));
    m_positionButton = new ZPressButton(tr("Position to"), this);
    m_positionButton->setFixedSize(80, 23);
    m_positionButton->setToolTip(tr("pos to preset point"));
    m_settingButton = new ZPressButton(tr("Setting"), this);
    m_settingButton->setFixedSize(80, 23);
    m_settingButton->setToolTip(tr("add preset point"));
    const QColor selected = Theme::instance()->selectedColor();
    m_positionButton->setButtonColors(selected, selected, Qt::white);
    m_settingButton->setButtonColors(selected, selected, Qt::white);

    m_topRow->addWidget(m_presetBox);
    m_topRow->addWidget(m_deleteButton);
    m_buttonRow->addWidget(m_positionButton);
    m_buttonRow->addWidget(m_settingButton);
    m_mainLayout->addLayout(m_topRow);
    m_mainLayout->addLayout(m_buttonRow);

    connect(m_deleteButton, &QPushButton::clicked, this, &PresetPointWidget::onSlotDeletePresetpointFunc);
    connect(m_positionButton, &QPushButton::clicked, this, &PresetPointWidget::onSlotPositiontoPresetpointFunc);
    connect(m_settingButton, &QPushButton::clicked, this, &PresetPointWidget::onSlotSettingPresetpointFunc);
}

void PresetPointWidget::setChannel(int deviceId, int channel)
{
    m_deviceId = deviceId;
    m_channel = channel;
    m_presetBox->clear();
    QList<PresetPointRecord> presets;
    CCommon::GetInstance()->GetPresetPointsOfChannel(presets, deviceId, channel);
    for (const PresetPointRecord& p : presets)
        m_presetBox->addItem(p.name, p.presetPointId);
    m_presetBox->setCurrentIndex(m_presetBox->count() > 0 ? 0 : -1);
}

bool PresetPointWidget::streamOpen() const
{
    if (m_deviceId == 0 || m_channel == 0)
        return false;
    CCommon* common = CCommon::GetInstance();
    for (int kind : {0, 1}) {
        int live = 0, playback = 0, recording = 0, talk = 0;
        common->GetChannelState(m_deviceId, m_channel, kind, &live, &playback, &recording, &talk);
        if (live >= 1)
            return true;
    }
    return false;
}

void PresetPointWidget::onSlotSettingPresetpointFunc()
{
    const QString name = m_presetBox->currentText();
    if (name.isEmpty()) {
        PtzNotice::show(tr("The prepoint is empty!"));
        return;
    }
    if (m_presetBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
        PtzNotice::show(tr("The prepoint name is repeat, please input again!"));
        return;
    }
    // A preset of "no channel" could never be used; nothing is stored.
    if (m_deviceId == 0 || m_channel == 0) {
        PtzNotice::show(tr("not ptz selected!"));
        return;
    }
    CCommon* common = CCommon::GetInstance();
    PresetPointRecord record;
    record.presetPointId = common->GetMaxPresetPointId() + 1;
    record.name = name;
    record.myDevice = m_deviceId;
    record.waynum = m_channel;

    SqlPresetDatabase db;
    const bool stored = db.open() && db.addPresetPoint(record);
    db.close();
    if (!stored) {
        PtzNotice::show(tr("The preset point could not be saved."));
        return;
    }
    m_presetBox->addItem(record.name, record.presetPointId);
    m_presetBox->setCurrentIndex(m_presetBox->count() - 1);
    common->AddPresetPoint(record);
    common->PtzGotoPreset(m_deviceId, m_channel, kStorePreset, record.name, record.presetPointId);
    writeOpLog(record.name);
}

void PresetPointWidget::writeOpLog(const QString& name)
{
    const QString user = CCommon::GetInstance()->GetCurrentUserName();
    OpLogRecord log;
    log.type = kPresetAddedLogType;
    SqlRecordText::copy(log.alarmtime, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    SqlRecordText::copy(log.user, user);
    SqlRecordText::copy(log.log, tr("user %1 add new preSet point(%2)!").arg(user, name));
    SqlLogDatabase::instance()->addLog(&log);
}

void PresetPointWidget::onSlotPositiontoPresetpointFunc()
{
    const QString name = m_presetBox->currentText();
    if (name.isEmpty()) {
        PtzNotice::show(tr("The prepoint is empty!"));
        return;
    }
    if (!streamOpen())
        return;
    const int number = m_presetBox->currentData().toInt();
    CCommon* common = CCommon::GetInstance();
    if (!common->HasPresetPoint(name, number))
        return; // a name typed over the selected item names no stored preset
    PresetPointRecord record;
    common->GetPresetPoint(record, number);
    common->PtzGotoPreset(record.myDevice, record.waynum, kGotoPreset, record.name, number);
}

void PresetPointWidget::onSlotDeletePresetpointFunc()
{
    const QString name = m_presetBox->currentText();
    if (name.isEmpty()) {
        PtzNotice::show(tr("The prepoint can't be empty, please input again!"));
        return;
    }
    int path = 0;
    if (m_cruise && m_cruise->isCruising(path)) {
        PtzNotice::show(tr("The path") + QStringLiteral("%1 ").arg(path) + tr("is cruising!"));
        return;
    }
    const int index = m_presetBox->currentIndex();
    if (index < 0)
        return;
    const int number = m_presetBox->itemData(index).toInt();
    SqlPresetDatabase db;
    if (!db.open()) {
        PtzNotice::show(tr("The preset point could not be deleted."));
        return;
    }
    // A preset that a cruise path visits stays: deleting it would leave the path a hole.
    if (db.hasPresetPointBind(number)) {
        db.close();
        PtzNotice::show(tr("The preset point has been used and can not be deleted."));
        return;
    }
    const bool removed = db.deletePresetPoint(number);
    db.close();
    if (!removed) {
        PtzNotice::show(tr("The preset point could not be deleted."));
        return;
    }
    m_presetBox->removeItem(index);
    CCommon::GetInstance()->RemovePresetPoint(number);
    if (m_cruise)
        m_cruise->removePresetFromPaths(number);
}
