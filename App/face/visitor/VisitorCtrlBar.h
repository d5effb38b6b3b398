#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The visitor page's two tabs: "Access registration" and "Access record".
class VisitorCtrlBar : public QWidget
{
    Q_OBJECT

public:
    explicit VisitorCtrlBar(QWidget* parent = nullptr);
    QPushButton* registerButton() const { return m_register; }
    QPushButton* recordButton() const { return m_record; }

signals:
    void showRegisterInOutPageSignal();
    void showRecordInOutPageSignal();

public slots:
    void showRegisterInOutPage();
    void showRecordInOutPage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_register = nullptr;
    QPushButton* m_record = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
