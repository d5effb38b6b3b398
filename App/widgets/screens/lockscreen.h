#pragma once

#include "frames/WindowDrag.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The screen lock: a small lock picture that a short click expands into a form; it goes
// away only when the logged-in operator's name and password are typed.
class lockscreen : public QWidget
{
    Q_OBJECT
public:
    explicit lockscreen(QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    QLineEdit* userEdit() const { return m_userEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* unlockButton() const { return m_unlockButton; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Milliseconds since the last left press; 0 before the first one.
    virtual qint64 msSincePress() const;

private:
    void setFormVisible(bool visible);

    bool m_expanded = false;
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLabel* m_hintLabel = nullptr;
    QPushButton* m_unlockButton = nullptr;
    QGridLayout* m_form = nullptr;
    WindowDrag m_drag;
    QPixmap m_shadow;
    QPixmap m_lock;
    QElapsedTimer m_pressTime;
    int m_lastX = 0;
    int m_lastY = 0;
};
