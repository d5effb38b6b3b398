#pragma once

#include <QWidget>

// A frameless dialog that the left button drags by any point of its body.
class DraggableDialog : public QWidget
{
    Q_OBJECT

public:
    explicit DraggableDialog(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The white body with the ":/resourceManage/addpage" background and the title tag.
    void buildFrame(const QString& title, int width, int height);

    QFont m_font;

private:
    bool m_dragging = false;
    QPoint m_windowAtPress;
    QPoint m_cursorAtPress;
};
