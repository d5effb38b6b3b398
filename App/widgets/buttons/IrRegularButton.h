#pragma once

#include <QPixmap>
#include <QWidget>

// A button shaped like its picture (PTZ pads, video-window controls): only the painted
// area of the picture reacts to the mouse.
class IrRegularButton : public QWidget
{
    Q_OBJECT
public:
    explicit IrRegularButton(QWidget* parent = nullptr);

    void setPictures(const QString& normal, const QString& hover, const QString& pressed);
    QString currentPicture() const { return m_current; }

signals:
    void mouseClicked(int);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void changePicture(const QString& path);
    static QPixmap loadPicture(const QString& path);

    QString m_normal;
    QString m_hover;
    QString m_pressedPicture;
    QString m_current;
    bool m_hovered = false;
    bool m_pressed = false;
};
