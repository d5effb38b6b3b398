#pragma once

#include <QImage>
#include <QLabel>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// A picture slot: a click chooses a JPEG of at most 1 MiB, a small delete button (shown
// while the pointer is over the slot) removes it (person and face pictures to upload).
class ClickedLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPictureBytes = 1048576;

    explicit ClickedLabel(QWidget* parent = nullptr);

    void setPicture(const QString& path);
    QString picturePath() const { return m_path; }
    QImage image() const { return m_image; }
    QPushButton* deleteButton() const { return m_deleteButton; }

signals:
    void clicked(ClickedLabel* click);
    void closeclicked(ClickedLabel* click);

public slots:
    void slotDeletePicture();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Asks the operator for a JPEG file; empty when cancelled.
    virtual QString choosePicture();

private:
    QVBoxLayout* m_vertical = nullptr;
    QHBoxLayout* m_horizontal = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QString m_path;
    QImage m_image;
};

Q_DECLARE_METATYPE(ClickedLabel*)
