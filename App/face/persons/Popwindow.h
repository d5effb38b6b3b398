#pragma once

#include <QWidget>

class QGridLayout;
class QLineEdit;
class QPushButton;

// The small pop-up in which a new organisation's name is typed.
class Popwindow : public QWidget
{
    Q_OBJECT

public:
    explicit Popwindow(QWidget* parent = nullptr);
    QLineEdit* nameEdit() const { return m_edit; }
    // "OK": an empty name is refused with a notice; otherwise the name goes out and the
    // pop-up closes.
    void accept();

signals:
    void signalName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QGridLayout* m_layout = nullptr;
};
