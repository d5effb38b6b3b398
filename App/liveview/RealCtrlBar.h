#pragma once

#include <QRectF>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// The 40-pixel bar under a grid in live view: the window-split choices, custom split,
// full screen, touring a plan view, the plan-view list, saving the layout as a plan view
// and the aspect of all windows. Every control ends in a signal the grid control handles.
class RealCtrlBar : public QWidget
{
    Q_OBJECT

public:
    explicit RealCtrlBar(QWidget* parent = nullptr);
    ~RealCtrlBar() override;

    int getCurrentPlanViewId() const;
    void removePlanViewItem(int id);
    void updatePlanViewItem(int id);
    void syncPlanViewItem(int id, bool add);
    void setPlanViewEditMode();
    void setPushVideoMode();
    bool isPolling() const { return m_polling; }
    bool isFullScreenForm() const { return m_fullScreen; }
    QPushButton* splitButton(int n) const;
    QPushButton* customSplitButton() const { return m_customSplitButton; }
    QPushButton* saveViewButton() const { return m_saveViewButton; }
    QPushButton* pollingButton() const { return m_pollingButton; }
    QPushButton* fullScreenButton() const { return m_fullScreenButton; }
    QComboBox* planViewSelector() const { return m_planViewSelector; }
    QComboBox* aspectSelector() const { return m_aspectSelector; }
    // Watches the main window for Enter, Return, Tab and Escape (called once it exists).
    void watchMainWindow();

signals:
    void signalCustomSplit();
    void splitScreenSignal(int n);
    void fullScreenClicked();
    void pollingClicked(bool on);
    void changeAllImgScal(QString mode);
    void addView();

public slots:
    void monitBt1_clicked() { emit splitScreenSignal(1); }
    void monitBt4_clicked() { emit splitScreenSignal(4); }
    void monitBt6_clicked() { emit splitScreenSignal(6); }
    void monitBt8_clicked() { emit splitScreenSignal(8); }
    void monitBt9_clicked() { emit splitScreenSignal(9); }
    void monitBt16_clicked() { emit splitScreenSignal(16); }
    void monitBt25_clicked() { emit splitScreenSignal(25); }
    void monitBt36_clicked() { emit splitScreenSignal(36); }
    void monitBt64_clicked() { emit splitScreenSignal(64); }
    void monitCustomBt_clicked() { emit signalCustomSplit(); }
    void addNewViewSlot() { emit addView(); }
    void fullScreenBt_clicked();
    void pollingBt_Clicked();
    void setPollingStatus(bool flag);
    void imagAllScalSetSlot(int index);
    void setAspectIndex(int index);
    void addNewPlanViewSuccessSlot(int);
    void setFullScreenButtonQuit();
    void setFullScreenButtonNormal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent*) override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillPlanViews();
    void setPollingPictures(bool on);
    void setFullScreenPictures(bool fullScreen);
    int findItem(int id, bool last) const;

    QPushButton* m_splitButtons[9] = {};
    QPushButton* m_customSplitButton = nullptr;
    QComboBox* m_planViewSelector = nullptr;
    QComboBox* m_aspectSelector = nullptr;
    QPushButton* m_saveViewButton = nullptr;
    QPushButton* m_pollingButton = nullptr;
    QPushButton* m_fullScreenButton = nullptr;
    QLabel* m_splitAnchor = nullptr;
    bool m_polling = false;
    bool m_fullScreen = false;
    QRectF m_savedGeometry;
};
