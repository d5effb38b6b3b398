#pragma once

#include <QPixmap>
#include <QWidget>

class QPushButton;

// The photo window of "Look Pic": 160 x 200, the photo stretched over it.
class Picwindow : public QWidget
{
    Q_OBJECT

public:
    explicit Picwindow(QWidget* parent = nullptr);
    // Shows the photo of a stored path when it lies in the photo folder; otherwise none.
    void loadPhoto(const QString& storedPath);
    const QPixmap& photo() const { return m_photo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_close = nullptr;
    QPixmap m_photo;
};
