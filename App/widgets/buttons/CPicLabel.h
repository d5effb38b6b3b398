#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// A picture scaled to fit, with an optional caption line below it, reporting clicks with
// the caller's value (face and person pictures).
class CPicLabel : public QWidget
{
    Q_OBJECT
public:
    explicit CPicLabel(QWidget* parent = nullptr, const QString& userValue = QString());

    void setPicture(const QString& path);
    void setCaption(const QString& caption);
    void setCaptionFont(const QFont& font);
    QString picturePath() const { return m_path; }
    // The key sent with clicks, and the second text sent with right clicks; a recycled
    // label takes new ones.
    QString key() const { return m_user; }
    void setKey(const QString& key) { m_user = key; }
    QString userText() const { return m_userExpand; }
    void setUserText(const QString& text) { m_userExpand = text; }
    QImage image() const { return m_image; }
    QLabel* captionLabel() const { return m_caption; }

signals:
    void clicked(QString strUsr);
    void rightClicked(QString strUsr, QString strUsrExpand);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    QString m_path;
    QImage m_image;
    QLabel* m_caption = nullptr;
    QString m_user;
    QString m_userExpand;
};
