#pragma once
// A thumbnail of the whole map with a blue frame around the part the view shows.
// Dragging the frame asks the view to scroll there; the corner button folds the thumbnail
// down to that button and back.

#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QWidget>

class PushButton;

class OverView : public QWidget
{
    Q_OBJECT

public:
    explicit OverView(QWidget* parent = nullptr);

    void setPicture(const QPixmap& pixmap);
    void setViewRect(double x, double y, double w, double h);
    void setViewRectRatio(double fx, double fy, double fw, double fh);

    QRectF viewRect() const { return m_viewRect; }
    QRect pictureRect() const { return m_pictureRect; }
    bool isExpanded() const { return m_expanded != 0; }
    PushButton* toggleButton() const { return m_button; }
    // The fractions signalPoint carries for the frame where it stands: 0 on an axis that
    // leaves no room to move.
    QPointF jumpFractions() const;

public slots:
    void toggleExpanded();

signals:
    void signalPoint(double fx, double fy);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showButtonPicture(const QString& name);

    QString m_buttonName;
    QRectF m_viewRect;
    QRect m_pictureRect;
    QPixmap m_picture;
    QPixmap m_buttonPicture;
    QPixmap m_mask;
    QPoint m_pressPos;
    float m_ratio = 1.0f;
    bool m_dragging = false;
    int m_expanded = 1;
    PushButton* m_button = nullptr;
};
