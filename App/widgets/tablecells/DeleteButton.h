#pragma once

#include <QFont>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// A table cell with a small picture button and a number: in delete mode a click reports
// the cell's index for deletion, in add mode it asks for a new row.
class DeleteButton : public QWidget
{
    Q_OBJECT

public:
    explicit DeleteButton(QWidget* parent = nullptr);
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setDeleteMode(bool deleteMode) { m_deleteMode = deleteMode; }
    bool deleteMode() const { return m_deleteMode; }
    // The picture and its "_hover" companion, shown while hovered or pressed.
    void setIcon(const QString& resource);
    // An empty text hides the number for good.
    void setText(const QString& text);
    QPushButton* button() const { return m_button; }

signals:
    void delBindData(int index);
    void addClicked();

public slots:
    void del_buttonClicked();

private:
    QPushButton* m_button = nullptr;
    QLabel* m_label = nullptr;
    QHBoxLayout* m_layout = nullptr;
    bool m_deleteMode = true;
    int m_index = 0;
    QFont m_font;
};
