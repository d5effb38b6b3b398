#pragma once

#include <QHeaderView>
#include <QMap>

// A table header whose columns can carry a tri-state "select all" check box.
class ZHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit ZHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setCheckable(int column, bool checkable);
    // Refused (false) for a negative column or one past those that already hold a state.
    bool setCheckState(Qt::CheckState state, int column);
    Qt::CheckState checkState(int column) const { return m_states.value(column, Qt::Unchecked); }

signals:
    void signalCheckBoxStateChange(Qt::CheckState state, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QMap<int, bool> m_checkable;
    QMap<int, Qt::CheckState> m_states;
};
