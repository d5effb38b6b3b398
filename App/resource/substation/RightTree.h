#pragma once

#include <QTreeWidget>

// The rights of a sub-station user: "Menu Right" with five rights under it. Item i in
// depth-first order (the root 0) belongs to byte i of the user's 32-byte rights block.
class RightTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit RightTree(QWidget* parent = nullptr);

    // Ticks every item but the root whose byte is 'R'; the others are unticked.
    void showRights(const unsigned char (&rights)[32]);
    // The items in depth-first order, the root first.
    QList<QTreeWidgetItem*> itemsInOrder() const;
};
