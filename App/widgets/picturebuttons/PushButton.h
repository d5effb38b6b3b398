#pragma once

#include <QPushButton>
#include <QString>

// A push button drawn entirely from a picture family: the base picture, base + "_hover"
// and base + "_pressed" (each variant falls back to the base picture). Clicks are taken
// from the mouse only; the keyboard cannot work it.
class PushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);

    void setPicName(const QString& name);
    QString picName() const { return m_picName; }
    void setTextVisible(bool visible);
    void setMaskEnabled(bool enabled);
    void setTextAlignment(int alignment);
    void resetState();

    // The picture the button paints in its present state and enabled-ness.
    QString currentPictureName() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum State { Normal = 0, Hover = 1, Pressed = 2 };

    QString m_picName;
    int m_state = Normal;
    bool m_pressed = false;
    bool m_textVisible = false;
    bool m_maskEnabled = false;
    int m_textAlignment = Qt::AlignCenter;
};
