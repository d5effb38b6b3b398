// Paints the tool tree's rows without a focus frame and with an expand arrow on group rows;
// a press on the arrow expands or collapses the row.
#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace vistaconf {

class ItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ItemDelegate(QObject* parent = nullptr);
    void setView(QTreeView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void expanded(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    static QRect arrowArea(const QRect& row);

    QTreeView* view_ = nullptr;
    QString expandedPicture_;
    QString collapsedPicture_;
};

} // namespace vistaconf
