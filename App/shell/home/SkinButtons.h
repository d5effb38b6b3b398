#pragma once

#include <QWidget>

class PushButton;
class QHBoxLayout;
class QLabel;

// A large home tile: a picture button above a title on a frame that lights up under the
// mouse. A click on the picture or a press-and-release at one point of the tile emits
// clicked().
class SkinButtonWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SkinButtonWidget(QWidget* parent = nullptr);
    ~SkinButtonWidget() override;

    void setPicName(const QString& name);
    void setTitle(const QString& title);
    void setCompactSize(int pixelSize);
    QString title() const { return m_title; }
    QWidget* frame() const { return m_frame; }

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PushButton* picButton = nullptr;
    QLabel* m_titleLabel = nullptr;
    bool m_pressed = false;
    int pressX = 0;
    int pressY = 0;
    QHBoxLayout* mainLayout = nullptr;
    QWidget* m_frame = nullptr;
    QString m_picName;
    QString m_title;
};

// A small home tool: a picture button beside a text; a left press emits clicked().
class SkinToolButton : public QWidget
{
    Q_OBJECT

public:
    explicit SkinToolButton(QWidget* parent = nullptr);

    void setPicName(const QString& name);
    void setText(const QString& text);
    QString text() const { return m_text; }

signals:
    void clicked();

public slots:
    void btn_mouse_over() {}

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PushButton* picButton = nullptr;
    QLabel* m_textLabel = nullptr;
    QHBoxLayout* toolLayout = nullptr;
    QString m_picName;
    QString m_text;
};
