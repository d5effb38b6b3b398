#pragma once

#include <QLayout>
#include <QList>
#include <QMutex>
#include <QStyle>

// Lays widgets out in rows at their natural size, left to right, wrapping like words in a
// paragraph. The card containers read back the height the cards needed.
class FlowLayout : public QLayout
{
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return false; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    int horizontalSpacing() const;
    int verticalSpacing() const;
    // The height the items needed in the last layout pass.
    int contentHeight() const { return m_contentHeight; }

public slots:
    // Keeps one event card selected: every other card of the layout is told to unselect.
    void unselectedOtrosItems();

private:
    int doLayout(const QRect& rect);
    int smartSpacing(QStyle::PixelMetric pm) const;
    int commonMargin() const;

    QList<QLayoutItem*> m_items;
    mutable QMutex m_lock;
    int m_hSpace;
    int m_vSpace;
    int m_contentHeight = 0;
};
