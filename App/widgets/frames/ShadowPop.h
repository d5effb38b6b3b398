#pragma once

#include <QColor>
#include <QDialog>
#include <QPixmap>

class PushButton;
class QLabel;

// Base of the popup dialogs: frameless, an optional 5-pixel drop shadow, a light body, a
// 46-pixel title strip with a centred title and a close button. Closing is up to the
// subclass, which connects signalClose.
class ShadowPop : public QDialog
{
    Q_OBJECT
public:
    explicit ShadowPop(QWidget* parent = nullptr, bool shadow = true);

    void setTitle(const QString& title);
    QLabel* titleLabel() const { return m_titleLabel; }
    PushButton* closeButton() const { return m_closeButton; }

signals:
    void signalClose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_shadow;
    QPixmap m_shadowPicture;
    PushButton* m_closeButton = nullptr;
    QLabel* m_titleLabel = nullptr;
    QColor m_bodyColor;
    QColor m_titleStripColor;
};
