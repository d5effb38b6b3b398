#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The capture pane: the latest captured face with its time and type.
class VisitorCaptureWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VisitorCaptureWidget(QWidget* parent = nullptr);
    void showCaptureFile(const QString& path);
    void showCaptureData(const char* data, int size);
    void setCaptureInfo(const QString& time, const QString& type);

    QLabel* pictureLabel() const { return m_picture; }
    QLabel* infoLabel() const { return m_info; }

private:
    QPixmap m_shown;
    QFont m_font;
    QLabel* m_title = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_info = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
