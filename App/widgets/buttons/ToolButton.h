#pragma once

#include <QPixmap>
#include <QToolButton>
#include <QVariant>

class QPushButton;

// A picture button of the main window's page bar: picture with bold light text beside it,
// a dark gradient while its page is current, the owner's value, and a close cross.
class ToolButton : public QToolButton
{
    Q_OBJECT
public:
    ToolButton(const QString& picturePath, const QVariant& userData, QWidget* parent = nullptr);
    ~ToolButton() override;

    QVariant userData() const { return m_userData; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void showCloseButton();
    QPushButton* closeButton() const { return m_closeButton; }
    // From now on a press followed by a move drags the button's picture, and a release
    // far enough from the press point reports dragOut().
    void enableDragOut();
    bool dragOutEnabled() const { return m_dragOutEnabled; }

    // True when a release at `release` counts as dragging the button away from `press`:
    // farther than half the button's width horizontally or half its height vertically.
    static bool isDragOutRelease(const QPoint& press, const QPoint& release, const QSize& buttonSize);

signals:
    void closeButtonClicked();
    void dragOut();

protected slots:
    void close_buttonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_closeButton = nullptr;
    QPixmap m_picture;
    QVariant m_userData;
    bool m_selected = false;
    bool m_selectedLookEnabled = true;
    bool m_dragOutEnabled = false;
    bool m_leftHeld = false; // a left press is waiting for its release (or its drag)
    bool m_dragging = false;
    QPoint m_pressPos;
};
