#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// One entry of the capture list: the capture time above the captured face.
class RegisterIcon : public QWidget
{
    Q_OBJECT

public:
    RegisterIcon(const QString& time, const QString& picturePath, QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    // Entries made from picture bytes read "Time" directly followed by the time.
    void setTime(const QString& text);
    QString timeText() const;
    bool hasPicture() const;

private:
    QLabel* m_time = nullptr;
    QLabel* m_picture = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
