#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;
class SysInfo;

// One load bar of the home page: a progress bar and a per-cent label that refresh
// themselves from their own timer.
class SysInfoWidget : public QWidget
{
    Q_OBJECT

public:
    SysInfoWidget(QWidget* parent, int startDelayMs, int intervalMs, SysInfo* sampler = nullptr);
    ~SysInfoWidget() override;

    void setBarStyles(const QString& normal, const QString& alert);
    void applyLoadStyle(double shown);
    // One refresh with a given sample (the bar's own sample in updateSeries).
    void showSample(double sample);

    QProgressBar* bar() const { return loadBar; }
    QLabel* label() const { return valueLabel; }
    QString currentStyle() const { return m_currentStyle; }

protected slots:
    virtual void updateSeries() = 0;

protected:
    SysInfo& sampler() const;

private:
    QTimer* refreshTimer = nullptr;
    QProgressBar* loadBar = nullptr;
    QLabel* valueLabel = nullptr;
    QString m_normalStyle;
    QString alertStyle;
    QString m_currentStyle;
    SysInfo* m_sampler = nullptr;
};

class CpuWidget : public SysInfoWidget
{
    Q_OBJECT
public:
    using SysInfoWidget::SysInfoWidget;
protected slots:
    void updateSeries() override;
};

class MemoryWidget : public SysInfoWidget
{
    Q_OBJECT
public:
    using SysInfoWidget::SysInfoWidget;
protected slots:
    void updateSeries() override;
};

class NetWidget : public SysInfoWidget
{
    Q_OBJECT
public:
    using SysInfoWidget::SysInfoWidget;
    // Megabytes per refresh against a full scale of 100.
    static double scaleKilobytes(double kilobytes);
protected slots:
    void updateSeries() override;
};
