/*
 * Lets the user change one cruise point's time in a window of its own, loaded by setBind and read
 * back through bindId() and time().
 */
#pragma once

#include <QWidget>

class QLineEdit;
class QSpinBox;
class ZPressButton;

// The dialog that changes a cruise point's dwell time.
class ModifyCruisePoint : public QWidget
{
    Q_OBJECT

public:
    explicit ModifyCruisePoint(QWidget* parent = nullptr);

    void setBind(int bindId, const QString& name, int seconds);
    int bindId() const { return m_bindId; }
    int time() const;
    QSpinBox* timeBox() const { return m_timeBox; }

signals:
    // Emitted only after the database write succeeded; a failed save or a cancel does not emit it.
    void saveData();

public slots:
    void saveSlot();
    void cancelSlot();
    void spinValuedChangedSlot(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_bindId = 0;
    QSpinBox* m_timeBox = nullptr;
    QLineEdit* m_name = nullptr;
    ZPressButton* m_save = nullptr;
    ZPressButton* m_cancel = nullptr;
};
