#pragma once

#include <QPushButton>

class QLabel;

// A push button made of a picture label and an optional text label; the picture follows the
// button's state from one base name (event cards).
class ZPicButton : public QPushButton
{
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2 };

    explicit ZPicButton(QWidget* parent = nullptr);

    void setPicName(const QString& baseName);
    void setTextLabelVisible(bool visible, const QString& styleSheet = QString());
    void setTextPosition(int mode, int textAlignment, int pictureAlignment);

    int state() const { return m_state; }
    bool isPressedDown() const { return m_pressed; }
    QLabel* pictureLabel() const { return m_pictureLabel; }
    QLabel* textLabel() const { return m_textLabel; }
    // The file the picture was taken from for the present state.
    QString currentPicture() const { return m_currentFile; }

signals:
    void signalPress(bool);
    void signalShowMessage(QString);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshPicture();
    void arrange(int side);
    void dropLayout();

    int m_state = Normal;
    QString m_baseName;
    bool m_pressed = false;
    bool m_textVisible = false;
    int m_textSide = 2;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QString m_currentFile;
};
