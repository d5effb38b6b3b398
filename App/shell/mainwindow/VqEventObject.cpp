#include "VqEventObject.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSettings>

const char* const VqEventObject::kSettingKeys[kOperationCount] = {
    "AcceleratorKey/FullScreen",    "AcceleratorKey/OpenPlayBack",   "AcceleratorKey/OpenEventCenter",
    "AcceleratorKey/OpenSystemConfig", "AcceleratorKey/OpenPlanView", "AcceleratorKey/StartPlanView",
    "AcceleratorKey/GrabPicture",   "AcceleratorKey/LockScreen",     "AcceleratorKey/SwitchAccount",
    "AcceleratorKey/OpenAlarmSound", "AcceleratorKey/StartRecord",
};

VqEventObject::VqEventObject(const QString& settingsFile) : m_settingsFile(settingsFile)
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    for (int op = 0; op < kOperationCount; ++op)
        m_keyMap.insert(op, settings.value(QString::fromLatin1(kSettingKeys[op]), 0).toInt());
    m_enabled = settings.value(QStringLiteral("AcceleratorKey/enabled"), true).toBool();
}

void VqEventObject::setAcceleratorEnabled(bool enabled)
{
    m_enabled = enabled;
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("AcceleratorKey/enabled"), enabled);
}

int VqEventObject::keyCode(int key, Qt::KeyboardModifiers modifiers)
{
    int code = key;
    if (modifiers & Qt::ShiftModifier)
        code += 0x02000000;
    if (modifiers & Qt::ControlModifier)
        code += 0x04000000;
    if (modifiers & Qt::AltModifier)
        code += 0x08000000;
    return code;
}

bool VqEventObject::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_enabled || event->type() != QEvent::KeyPress || m_editMode)
        return QObject::eventFilter(watched, event);
    if (QApplication::activeModalWidget() || (m_blocked && m_blocked()))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // A key Qt cannot name, or no key at all, never matches: an unbound operation stores
    // exactly those codes.
    if (key->key() == 0 || key->key() == Qt::Key_unknown)
        return QObject::eventFilter(watched, event);
    const int code = keyCode(key->key(), key->modifiers());
    for (auto it = m_keyMap.constBegin(); it != m_keyMap.constEnd(); ++it) {
        if (it.value() == code) {
            emit signalKeyOperation(it.key());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
