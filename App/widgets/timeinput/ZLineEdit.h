#pragma once

#include <QLineEdit>

// A line edit that reports a left click instead of handling it (no cursor move, no
// selection, no context menu).
class ZLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZLineEdit(QWidget* parent = nullptr);

signals:
    void signalClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
