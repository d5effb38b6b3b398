#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class KeyLineEdit;
class SwitchButton;
class ZPressButton;

// The "Hot Keys" page: one shortcut per main-window action (rows 0 to 10, the action
// numbers of the key filter), the Enable switch, Reset and Save. The page never runs a
// shortcut; the main window relays its signals to the application's key filter.
class SetAcceleratorkeyWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowCount = 11;
    static constexpr int kClearedKey = 0x1FFFFFF; // Qt::Key_unknown

    explicit SetAcceleratorkeyWidget(QWidget* parent = nullptr);

    // The config.ini key of a row (without the group) and its reset default.
    static const char* keyName(int row);
    static int defaultKey(int row);

    // Test hooks.
    QMap<int, int> keyTable() const { return m_keys; }
    KeyLineEdit* rowEditor(int row) const { return m_editors.value(row); }
    SwitchButton* enableSwitch() const { return m_switch; }

signals:
    void signalRefreshKeyMap(QMap<int, int> keys);
    // Relayed by the main window to the key filter.
    void signalSetMode(bool editing);
    void signalAcceleratorKeyEnableChanged(bool enabled);

public slots:
    void slotKeyChange(int key);
    void SaveSlot();
    void ResetSlot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMap<int, int> m_keys;
    QList<KeyLineEdit*> m_editors;
    SwitchButton* m_switch = nullptr;
    ZPressButton* m_reset = nullptr;
    ZPressButton* m_save = nullptr;
};
