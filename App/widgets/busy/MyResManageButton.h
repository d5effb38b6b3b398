#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// A 125 x 22 strip of a small push button and its label, used as a labelled action.
class MyResManageButton : public QWidget
{
    Q_OBJECT
public:
    explicit MyResManageButton(const QString& text, QWidget* parent = nullptr);
    ~MyResManageButton() override;

signals:
    void clicked();

public slots:
    void button_clicked();

private:
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_button = nullptr;
};
