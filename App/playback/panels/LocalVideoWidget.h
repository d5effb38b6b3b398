#pragma once

#include <QDateTime>
#include <QVariant>
#include <QWidget>

class DeviceTree;
class DoubleHCalendarWidget;
class QRadioButton;
class QVBoxLayout;
class ViewWidget;
class ZPressButton;
class ZTimeEdit;

// The "Local record" tab: one channel, a range and Video or Picture; Search hands the
// page a condition for the local files.
class LocalVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LocalVideoWidget(QWidget* parent = nullptr);
    ~LocalVideoWidget() override;

    int buildSearchCond(QVariant& out);
    int fileTypeCode() const;
    void hideCalendar();
    void resetConditions();
    DeviceTree* deviceTree() const { return m_deviceTree; }
    ZTimeEdit* timeEdit() const { return m_timeEdit; }
    QRadioButton* videoRadio() const { return m_videoRadio; }
    QRadioButton* pictureRadio() const { return m_pictureRadio; }
    ZPressButton* searchButton() const { return m_searchButton; }
    class VideoKeepToWidget* keepWidget() const { return m_keepWidget; }

signals:
    void onSignalSearchRecord(QVariant cond);
    void onSignalSaveRecord();
    void onSignalDownRecord();
    void planviewDoubleClicked(QString key);
    void currentSelectPlanviewId(int id);
    void signalShowVideoModel();
    void signalShowPhotoModel();

public slots:
    void selectCurrentCalender(const QDateTime& date);
    void onSlotPopCalendar(int which);
    void onClickSearchRecord();
    // Asks the page to save the selected local file (no control of the panel calls it).
    void onClickSaveRecord();
    void onSlotClickedButton();
    // The saved records list reloads its rows.
    void onSlotRefreshKeepList();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_calendarTarget = 0;
    class VideoKeepToWidget* m_keepWidget = nullptr;
    QWidget* m_treePane = nullptr;
    QWidget* m_conditionPane = nullptr;
    QVBoxLayout* m_conditionLayout = nullptr;
    DeviceTree* m_deviceTree = nullptr;
    ViewWidget* m_viewList = nullptr;
    DoubleHCalendarWidget* m_calendar = nullptr;
    ZTimeEdit* m_timeEdit = nullptr;
    QRadioButton* m_videoRadio = nullptr;
    QRadioButton* m_pictureRadio = nullptr;
    ZPressButton* m_searchButton = nullptr;
};
