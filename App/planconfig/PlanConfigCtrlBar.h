#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The bar above the plan-config page's stack with its one "View Plan" button.
class PlanConfigCtrlBar : public QWidget
{
    Q_OBJECT

public:
    explicit PlanConfigCtrlBar(QWidget* parent = nullptr);

    QPushButton* viewPlanButton() const { return m_viewPlan; }

signals:
    void planViewClicked();

public slots:
    void planViewSlot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initStyle();

    QHBoxLayout* m_layout = nullptr;
    QPushButton* m_viewPlan = nullptr;
    QString m_selectedStyle;
};
