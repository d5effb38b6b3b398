#pragma once

#include <QWidget>

// A frameless dialog that the left button drags by any point of its body.
class DraggableDialog : public QWidget
{
    Q_OBJECT

public:
    explicit DraggableDialog(QWidget* parent = nullptr);

protected:
    // The white body with the ":/resourceManage/addpage" background and the title tag.
    void buildFrame(const QString& title, int width, int height);

    QFont m_font;

private:
};
