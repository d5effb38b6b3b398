#pragma once

#include <QWidget>

class FlowLayout;

// The card area of the plan-config page: cards flow left to right and wrap; its height
// fits its viewport, or the cards when they need more.
class FlowLayoutWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FlowLayoutWidget(QWidget* parent = nullptr);

    void addWidget(QWidget* card);
    void removeWidget(QWidget* card);
    void setCardSpacing();
    // Lays the cards out now and fits the height to them: a card that opens a new row
    // would otherwise stay cut off until the wall is next resized.
    void fitToContent();
    FlowLayout* flowLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FlowLayout* m_layout = nullptr;
};
