#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>

class QLabel;
class QPushButton;

// The frame both account dialogs share: frameless and modal, a 5-pixel drop shadow, the
// panel in the theme's back colour with a 30-pixel title band, a centred title, a close
// button inside the band, and dragging by the left button.
class AccountDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AccountDialog(QWidget* parent);

    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* closeButton() const { return m_closeButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPixmap m_shadow;
};
