#pragma once

#include <QMap>
#include <QObject>

#include <functional>

// The application-wide accelerator-key filter. A key press that matches a binding is
// consumed and reported as an operation number; nothing is intercepted while the switch
// is off, while a key editor records a key, or while the lock screen or another modal
// window is up (the keys must not reach past them).
class VqEventObject : public QObject
{
    Q_OBJECT

public:
    static constexpr int kOperationCount = 11;
    static constexpr int kNoKey = 0x01FFFFFF;
    static const char* const kSettingKeys[kOperationCount];

    // settingsFile: the config.ini that holds the AcceleratorKey group.
    explicit VqEventObject(const QString& settingsFile);

    void setAcceleratorEnabled(bool enabled);
    void setKeyMap(const QMap<int, int>& map) { m_keyMap = map; }
    void setEditMode(bool edit) { m_editMode = edit; }
    // Answers true while keys must not act (lock screen up). A modal window blocks too.
    void setBlocker(std::function<bool()> blocked) { m_blocked = std::move(blocked); }

    bool acceleratorEnabled() const { return m_enabled; }
    QMap<int, int> keyMap() const { return m_keyMap; }

    // The code of a key with its modifiers: key + Shift 0x02000000 + Control 0x04000000 +
    // Alt 0x08000000; other modifiers are not part of it.
    static int keyCode(int key, Qt::KeyboardModifiers modifiers);

signals:
    void signalKeyOperation(int operation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_settingsFile;
    bool m_editMode = false;
    bool m_enabled = true;
    QMap<int, int> m_keyMap;
    std::function<bool()> m_blocked;
};
