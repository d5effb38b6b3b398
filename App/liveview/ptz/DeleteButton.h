#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The index cell of a cruise point row: a picture button with the point's number, which
// reports the deletion of its point; or, in the last row, the add button.
class DeleteButton : public QWidget
{
    Q_OBJECT

public:
    explicit DeleteButton(QWidget* parent = nullptr);

    void setIndex(int index) { m_index = index; }
    void setDeleteMode(bool on) { m_deleteMode = on; }
    void setIcon(const QString& resource);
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
