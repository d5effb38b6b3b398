#pragma once

#include <QWidget>

#include <ctime>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;
class ZPressButton;

// The "Basic Config" page: general client settings of the `system` group of config.ini.
// Loading shows what the file holds and writes nothing; saving asks first, writes and
// restarts the program, since the core reads most of these only at start-up.
class BasicDeviceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BasicDeviceWidget(QWidget* parent = nullptr);
    ~BasicDeviceWidget() override;

    void loadSettings();

    // Test hooks.
    QComboBox* initialPageBox() const { return m_initialPage; }
    QComboBox* logKeepBox() const { return m_logKeep; }
    QComboBox* aspectBox() const { return m_aspect; }
    QComboBox* diskBox() const { return m_disk; }
    QLineEdit* videoSpaceEdit() const { return m_videoSpace; }
    QLineEdit* pictureSpaceEdit() const { return m_pictureSpace; }
    QLineEdit* alarmDaysEdit() const { return m_alarmDays; }
    QCheckBox* autoSyncBox() const { return m_autoSync; }
    QCheckBox* resumeLastBox() const { return m_resumeLast; }
    QCheckBox* ivsBox() const { return m_ivs; }
    QTimeEdit* syncTimeEdit() const { return m_syncTime; }
    QRadioButton* qualityButton() const { return m_quality; }
    QRadioButton* fluentButton() const { return m_fluent; }
    QRadioButton* overwriteButton() const { return m_overwrite; }
    QRadioButton* manualButton() const { return m_manual; }

signals:
    void signalSynchroTime(time_t now);

public slots:
    void translateLanguage();
    void onClickedReback();
    void onClickedSave(bool reboot = true);
    void onSlotSynchroTime();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addLabel(int row);

    QList<QLabel*> m_labels;
    QComboBox* m_initialPage = nullptr;
    QComboBox* m_logKeep = nullptr;
    QComboBox* m_aspect = nullptr;
    QComboBox* m_netProfile = nullptr;
    QComboBox* m_captureFormat = nullptr;
    QComboBox* m_timeFormat = nullptr;
    QComboBox* m_disk = nullptr;
    QRadioButton* m_quality = nullptr;
    QRadioButton* m_fluent = nullptr;
    QRadioButton* m_overwrite = nullptr;
    QRadioButton* m_manual = nullptr;
    QLineEdit* m_videoSpace = nullptr;
    QLineEdit* m_pictureSpace = nullptr;
    QLineEdit* m_alarmDays = nullptr;
    QCheckBox* m_autoSync = nullptr;
    QCheckBox* m_resumeLast = nullptr;
    QCheckBox* m_ivs = nullptr;
    QTimeEdit* m_syncTime = nullptr;
    QLabel* m_orLabel = nullptr;
    ZPressButton* m_checkTime = nullptr;
    ZPressButton* m_reset = nullptr;
    ZPressButton* m_save = nullptr;
    QLabel* m_videoUnit = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_pictureUnit = nullptr;
};
