#pragma once

#include <QList>
#include <QMutex>
#include <QWidget>

class FlowLayoutWidget;
class PlanViewIcon;
class QHBoxLayout;
class QScrollArea;

// The card wall of the plan-config page: the add card, then one card per saved plan
// view. It turns the cards' requests into signals for the page and deletes plan views.
class PlanViewCardWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCellWidth = 190;
    static constexpr int kRowHeight = 200;

    explicit PlanViewCardWidget(QWidget* parent = nullptr);
    ~PlanViewCardWidget() override;

    void addPlanViewCard(int planViewId);
    void updatePlanViewCard(int planViewId);

    PlanViewIcon* addCard() const { return m_addCard; }
    QList<PlanViewIcon*> cards() const { return m_cards; }
    PlanViewIcon* card(int planViewId) const;
    FlowLayoutWidget* cardArea() const { return m_cardArea; }

signals:
    void addNewPlanView();
    void modifyPlanViewSignal(int planViewId);
    void delPlanViewSignal(int planViewId);

public slots:
    void clickedSlot();
    void modifyPlanViewSlot(int planViewId);
    void delPlanViewSlot(int planViewId);
    void init();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PlanViewIcon* newCard(QWidget* parent, int planViewId, const QString& name);
    void removeCard(PlanViewIcon* card);
    // The card area's height for the cards in columns (at least one).
    void fitCardArea(int columns);
    int columns() const;

    QHBoxLayout* m_layout = nullptr;
    QList<PlanViewIcon*> m_cards;
    PlanViewIcon* m_addCard = nullptr;
    QScrollArea* m_scroll = nullptr;
    FlowLayoutWidget* m_cardArea = nullptr;
    QMutex m_lock;
};
