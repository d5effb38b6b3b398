#pragma once

#include <QColor>
#include <QPushButton>

// A text push button whose normal, hover and pressed colours are set in one call.
class ZPressButton : public QPushButton
{
    Q_OBJECT
public:
    ZPressButton(const QString& text, QWidget* parent = nullptr);
    explicit ZPressButton(QWidget* parent = nullptr);

    void setButtonColors(QColor hover, QColor pressed, QColor background);
};
