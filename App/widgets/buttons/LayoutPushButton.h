#pragma once

#include <QPushButton>
#include <QString>

// A push button drawn from pictures: a base picture stretched over the button with
// "_hover" and "_pressed" variants, an optional small icon and an optional centred text.
// It runs its own press and release handling: a click counts only when the release lands
// inside the button.
class LayoutPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LayoutPushButton(QWidget* parent = nullptr);

    void setPixName(const QString& base);
    void setPixName(const QString& base, const QString& icon);
    void setIconPix(const QString& icon);
    void setIconMode(bool on);
    void setButtonText(const QString& text);

    int state() const { return m_state; }
    int textAlignment() const { return m_textAlignment; }

signals:
    void checkedStatus();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fixSizeToBase();
    static QPixmap loadVariant(const QString& name, const char* suffix);

    QString m_baseName;
    QString m_iconName;
    int m_state = 0;
    int m_textAlignment = Qt::AlignCenter;
    bool m_pressedInside = false;
    bool m_hasText = false;
    bool m_iconMode = false;
};
