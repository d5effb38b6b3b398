#pragma once

#include "frames/DropShadowWidget.h"

class PushButton;
class QLabel;
class QVBoxLayout;

// The frame of a face page: embedded in the main window's page stack, or a window of its
// own with a title strip (icon, title, return, maximise and close). The page's body is the
// one widget of its layout.
class FacePageFrame : public DropShadowWidget
{
    Q_OBJECT

public:
    FacePageFrame(const QString& icon, const QString& title, QWidget* parent = nullptr);

    void setStandalone(bool standalone);
    bool isStandalone() const { return m_standalone; }
    bool isMaximised() const { return m_maximised; }
    void setBody(QWidget* body);

signals:
    void closeWindow();
    void returnToWidget();

public slots:
    void minAndMaxClicked();
    void closeClicked();
    void returnToParentSlot();
    void onSlotChangedSkin(bool bDefault);

protected:
    void placeTitleButtons();
    // The body's background under the title strip; the strip is drawn over it.
    virtual void paintBackground(class QPainter& painter) = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void leaveMaximised();

    bool m_standalone = false;
    bool m_maximised = false;
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    PushButton* m_close = nullptr;
    PushButton* m_max = nullptr;
    PushButton* m_return = nullptr;
};
