// The console's own small widgets: the frameless dialog with a drawn shadow, the picture
// button, the modal message box and the colour swatch. They belong to the console library,
// not to the main program's widgets of the same names.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRgb>

class QHBoxLayout;

namespace vistaconf {

class DropShadowWidget : public QDialog {
    Q_OBJECT
public:
    DropShadowWidget(QWidget* parent, bool movable);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool dragging_ = false;
    QPoint offset_;
    bool movable_;
};

class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);
    void setPicName(const QString& name);
    int look() const { return look_; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    int look_ = 0;
    bool pressed_ = false;
};

class ZMessageBox : public QDialog {
    Q_OBJECT
public:
    enum Button { Ok = 0x400, Yes = 0x4000, No = 0x10000 };
    explicit ZMessageBox(QWidget* parent = nullptr);
    static int showMessage(QWidget* parent, const QString& title, const QString& text, int buttons);
    QString text() const { return text_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void addButton(const QString& text, int code);

    int result_ = Ok;
    QLabel* title_;
    QHBoxLayout* buttons_;
    QString text_;
    QPixmap frame_;
    bool dragging_ = false;
    QPoint offset_;
};

class ColorLabel : public QLabel {
    Q_OBJECT
public:
    explicit ColorLabel(QWidget* parent = nullptr);
    void setColor(QRgb color);
    QRgb color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb color_ = 0xFF000000;
};

// The console's button look: a thin grey frame, green on hover, blue when pressed.
extern const char* const kButtonStyle;
// The console's combo box look with its arrow pictures.
extern const char* const kComboStyle;
// The console's check box look with its pictures.
extern const char* const kCheckStyle;

} // namespace vistaconf
