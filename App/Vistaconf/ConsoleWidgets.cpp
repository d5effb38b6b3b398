/*
 * Draws and drives the console's small widgets by hand, and holds the style sheets its pages
 * share. In the dialogs and the picture button, mouse handlers record a little state, such as a
 * drag offset or the current look, and paint handlers draw from the state kept. The message box
 * runs modally and hands back the code of the button that closed it.
 */
#include "ConsoleWidgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace vistaconf {

const char* const kButtonStyle = "QPushButton{ border:1px solid lightgray; }QPushButton:hover{ border:1px solid "
                                 "lightgreen; }QPushButton:pressed{ border:1px solid blue; }";
const char* const kComboStyle =
    "QComboBox{ border:1px solid #dce4eb; padding-left:4px; background:white; }"
    "QComboBox::drop-down{ border:none; width:20px; }"
    "QComboBox::down-arrow{ image:url(:/Vistaconf/combox_down); }"
    "QComboBox::down-arrow:hover{ image:url(:/Vistaconf/combox_hover); }";
const char* const kCheckStyle = "QCheckBox::indicator{ width:14px; height:14px; }"
                                "QCheckBox::indicator:unchecked{ image:url(:/Vistaconf/checkbox); }"
                                "QCheckBox::indicator:checked{ image:url(:/Vistaconf/checkbox_checked); }";

DropShadowWidget::DropShadowWidget(QWidget* parent, bool movable) : QDialog(parent), movable_(movable)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DropShadowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // The offset is the pointer's place inside the dialog. Pressed at (500, 300) with the
        // dialog at (400, 250) it is (100, 50), so moving the pointer to (520, 310) puts the
        // dialog at (420, 260).
        offset_ = event->globalPos() - pos();
    }
    QDialog::mousePressEvent(event);
}

void DropShadowWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A press starts a drag on a fixed dialog too; this test is what keeps that dialog in place.
    if (dragging_ && movable_)
        move(event->globalPos() - offset_);
    QDialog::mouseMoveEvent(event);
}

void DropShadowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

void DropShadowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect().adjusted(10, 10, -10, -10), Qt::white);
    // Ten outlines, each a pixel further out, fade into the translucent margin: alpha is 150 at i
    // = 0, 100 at 1, 50 at 4 and 0 at 9.
    for (int i = 0; i < 10; ++i) {
        QColor color(0, 0, 0, static_cast<int>(150 - 50 * qSqrt(i)));
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(10 - i, 10 - i, -(10 - i), -(10 - i)));
    }
}

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {}

// The name is the normal picture's and also the stem to which paintEvent adds its suffixes. The
// button takes that picture's size, so the other looks are scaled to it.
void PushButton::setPicName(const QString& name)
{
    name_ = name;
    setFixedSize(QPixmap(name).size());
}

void PushButton::enterEvent(QEvent*)
{
    look_ = 1;
    update();
}

void PushButton::leaveEvent(QEvent*)
{
    look_ = 0;
    update();
}

// The base handler is not called, so QPushButton does no click handling of its own and
// mouseReleaseEvent has to emit clicked itself.
void PushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        look_ = 2;
        update();
    }
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressed_ && rect().contains(event->pos())) {
        pressed_ = false;
        look_ = 1;
        // repaint() draws at once, where update() would wait for the event loop. A slot that
        // blocks, for example with a modal box, would otherwise leave the pressed picture
        // standing.
        repaint();
        emit clicked(false);
    }
}

void PushButton::paintEvent(QPaintEvent*)
{
    static const char* const suffixes[] = {"", "_hover", "_pressed"};
    // look_ is the index into the suffixes: 0 normal, 1 hover, 2 pressed.
    QPixmap picture(name_ + suffixes[look_]);
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), picture);
}

ZMessageBox::ZMessageBox(QWidget* parent) : QDialog(parent)
{
    setMinimumSize(270, 140);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 3, 4, 7);
    title_ = new QLabel(this);
    title_->setFixedHeight(30);
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet("background-color:rgb(235,246,251)");
    layout->addWidget(title_);
    layout->addStretch();
    buttons_ = new QHBoxLayout();
    buttons_->setContentsMargins(12, 12, 12, 6);
    // The leading stretch pushes the buttons, added later, to the right edge.
    buttons_->addStretch();
    layout->addLayout(buttons_);
    frame_ = QPixmap(":/background/shadow");
}

void ZMessageBox::addButton(const QString& text, int code)
{
    auto* button = new QPushButton(text, this);
    button->setFixedSize(70, 25);
    button->setStyleSheet(kButtonStyle);
    // The code is captured by value because it has to outlive this call. close() ends the exec()
    // in showMessage, which then reads result_.
    connect(button, &QPushButton::clicked, this, [this, code] {
        result_ = code;
        close();
    });
    buttons_->addWidget(button);
}

// Builds the box on the stack, which works because exec() returns only after it has closed. The
// buttons argument is a mask, so Yes | No gives two buttons, always in the order Ok, Yes, No.
int ZMessageBox::showMessage(QWidget*, const QString& title, const QString& text, int buttons)
{
    ZMessageBox box;
    box.title_->setText(title);
    const QSize size = QFontMetrics(box.font()).size(0, text);
    // The box grows with its text but not below the minimum size: a text of 200 x 16 asks for 260
    // x 111 and gets 270 x 140.
    box.resize(size.width() + 60, size.height() + 95);
    box.text_ = text;
    if (buttons & Ok)
        box.addButton(tr("Ok"), Ok);
    if (buttons & Yes)
        box.addButton(tr("Yes"), Yes);
    if (buttons & No)
        box.addButton(tr("No"), No);
    box.exec();
    return box.result_;
}

void ZMessageBox::mousePressEvent(QMouseEvent* event)
{
    // Only the top 30 pixels, the height of the title label, start a drag.
    if (event->button() == Qt::LeftButton && event->pos().y() < 30) {
        dragging_ = true;
        offset_ = event->pos();
    }
}

void ZMessageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        move(event->globalPos() - offset_);
}

void ZMessageBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void ZMessageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (!frame_.isNull()) {
        // Eight border pieces of the frame picture: corners 5 x 3 at the top, 5 x 7 at the bottom.
        const int fw = frame_.width();
        const int fh = frame_.height();
        painter.drawPixmap(0, 0, frame_, 0, 0, 5, 3);
        painter.drawPixmap(w - 5, 0, frame_, fw - 5, 0, 5, 3);
        painter.drawPixmap(0, h - 7, frame_, 0, fh - 7, 5, 7);
        painter.drawPixmap(w - 5, h - 7, frame_, fw - 5, fh - 7, 5, 7);
        // The corners are copied at their own size and the edges are stretched between them, so
        // the border keeps its thickness at any box size.
        painter.drawPixmap(QRect(5, 0, w - 10, 3), frame_, QRect(5, 0, fw - 10, 3));
        painter.drawPixmap(QRect(5, h - 7, w - 10, 7), frame_, QRect(5, fh - 7, fw - 10, 7));
        painter.drawPixmap(QRect(0, 3, 5, h - 10), frame_, QRect(0, 3, 5, fh - 10));
        painter.drawPixmap(QRect(w - 5, 3, 5, h - 10), frame_, QRect(fw - 5, 3, 5, fh - 10));
    }
    painter.fillRect(QRect(5, 3, w - 10, h - 50), Qt::white);
    // This must follow the white fill, which it overlaps. At height 140 white covers rows 3 to 92
    // and grey rows 88 to 132, leaving the last 7 to the frame.
    painter.fillRect(QRect(5, h - 52, w - 10, 45), QColor(240, 240, 240));
    painter.setPen(Qt::black);
    painter.drawText(QRect(30, 45, w - 10, h - 60), Qt::AlignLeft, text_);
}

ColorLabel::ColorLabel(QWidget* parent) : QLabel(parent)
{
    setFixedSize(14, 14);
}

void ColorLabel::setColor(QRgb color)
{
    color_ = color;
    update();
}

void ColorLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    // fromRgba keeps the alpha byte, so a colour passed without one is drawn fully transparent.
    painter.fillRect(rect(), QColor::fromRgba(color_));
}

} // namespace vistaconf
