#pragma once

#include <QColor>
#include <QPixmap>
#include <QToolButton>

// A tool button with its picture and text on a rounded plate that takes another colour
// while the pointer is over it (the title bar's buttons).
class PicButton : public QToolButton
{
    Q_OBJECT
public:
    explicit PicButton(QString picName, QWidget* parent = nullptr);

    void setHoverColor(QColor color);
    QColor plateColor() const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    bool m_hover = false;
    QColor m_hoverColor;
};
