#include "SetAcceleratorkeyWidget.h"

#include "GlobalDataCenter.h"
#include "SetupLook.h"
#include "SetupPrompt.h"
#include "Theme.h"
#include "keyedit/KeyLineEdit.h"
#include "picturebuttons/SwitchButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QVBoxLayout>

namespace {

struct KeyRow
{
    const char* label;
    const char* key;
    int defaultKey;
};

const KeyRow kRows[SetAcceleratorkeyWidget::kRowCount] = {
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "Full-Screen(in RealTimeMonitor)"), "FullScreen", Qt::Key_F2},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "OpenPlayBack"), "OpenPlayBack", Qt::Key_F3},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "OpenEventCenter"), "OpenEventCenter", Qt::Key_F4},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "OpenSystemConfig"), "OpenSystemConfig", Qt::Key_F5},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "OpenPlanView"), "OpenPlanView", Qt::Key_F6},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "StartPlanview(in RealTimeMonitor)"), "StartPlanView", Qt::Key_F7},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "GrabPicture(in RealTimeMonitor)"), "GrabPicture", Qt::Key_F8},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "LockApp"), "LockScreen", Qt::Key_F9},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "SwitchAccount"), "SwitchAccount", Qt::Key_F10},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "OpenAlarmSound"), "OpenAlarmSound", Qt::Key_F11},
    {QT_TRANSLATE_NOOP("SetAcceleratorkeyWidget", "StartRecord(in RealTimeMonitor)"), "StartRecord",
     int(Qt::ControlModifier) + Qt::Key_R},
};

QString settingsKey(int row)
{
    return QStringLiteral("AcceleratorKey/") + QLatin1String(kRows[row].key);
}

} // namespace

const char* SetAcceleratorkeyWidget::keyName(int row)
{
    return kRows[row].key;
}

int SetAcceleratorkeyWidget::defaultKey(int row)
{
    return kRows[row].defaultKey;
}

SetAcceleratorkeyWidget::SetAcceleratorkeyWidget(QWidget* parent) : QWidget(parent)
{
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    for (int row = 0; row < kRowCount; ++row)
        m_keys.insert(row, settings.value(settingsKey(row)).toInt()); // absent or not a number: 0

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(8);
    auto* enableLabel = new QLabel(tr("Enable"), this);
    m_switch = new SwitchButton(this);
    grid->addWidget(enableLabel, 0, 0);
    grid->addWidget(m_switch, 0, 1, Qt::AlignLeft);
    for (int row = 0; row < kRowCount; ++row) {
        auto* label = new QLabel(tr(kRows[row].label), this);
        auto* editor = new KeyLineEdit(this);
        editor->setFixedSize(200, 25);
        editor->setKey(m_keys.value(row));
        grid->addWidget(label, row + 1, 0);
        grid->addWidget(editor, row + 1, 1);
        m_editors.append(editor);
        connect(editor, &KeyLineEdit::signalSetMode, this, &SetAcceleratorkeyWidget::signalSetMode);
        connect(editor, &KeyLineEdit::signalKeyChange, this, &SetAcceleratorkeyWidget::slotKeyChange);
    }
    m_switch->setSwitchState(settings.value(QStringLiteral("AcceleratorKey/enabled"), true).toBool());

    m_reset = SetupLook::makeButton(tr("Reset"), this);
    m_save = SetupLook::makeButton(tr("Save"), this);
    SetupLook::layOutPage(this, grid, m_reset, m_save, 20);

    connect(m_save, &QPushButton::clicked, this, &SetAcceleratorkeyWidget::SaveSlot);
    connect(m_reset, &QPushButton::clicked, this, &SetAcceleratorkeyWidget::ResetSlot);
    connect(m_switch, &SwitchButton::signalturnOff, this, [this] { emit signalAcceleratorKeyEnableChanged(false); });
    connect(m_switch, &SwitchButton::signalturnOn, this, [this] { emit signalAcceleratorKeyEnableChanged(true); });
}

void SetAcceleratorkeyWidget::slotKeyChange(int key)
{
    const int row = m_editors.indexOf(qobject_cast<KeyLineEdit*>(sender()));
    if (row < 0)
        return;
    bool taken = false;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it.value() == key)
            taken = true;
    }
    if (taken) {
        m_editors[row]->setKey(kClearedKey);
        m_keys[row] = kClearedKey;
        SetupPrompt::notice(tr("Already Exist!!"));
        return;
    }
    m_keys[row] = key;
}

void SetAcceleratorkeyWidget::SaveSlot()
{
    emit signalRefreshKeyMap(m_keys);
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    for (int row = 0; row < kRowCount; ++row)
        settings.setValue(settingsKey(row), m_keys.value(row));
    settings.sync();
}

void SetAcceleratorkeyWidget::ResetSlot()
{
    for (int row = 0; row < kRowCount; ++row) {
        m_editors[row]->setKey(kRows[row].defaultKey);
        m_keys[row] = kRows[row].defaultKey;
    }
    emit signalRefreshKeyMap(m_keys);
}

void SetAcceleratorkeyWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
    QWidget::paintEvent(event);
}
