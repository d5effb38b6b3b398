#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// One picture button of a table row, with an optional caption to its left.
class OperateButton : public QWidget
{
    Q_OBJECT
public:
    explicit OperateButton(const QString& caption, QWidget* parent = nullptr);

    // The pictures are name, name + "_hover" and name + "_press".
    void setPicName(const QString& name);
    QPushButton* button() const { return m_button; }
    QLabel* captionLabel() const { return m_label; }

signals:
    void clicked();

public slots:
    void button_clicked();

private:
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_button = nullptr;
};
