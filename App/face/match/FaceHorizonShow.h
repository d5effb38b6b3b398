#pragma once

#include <QList>
#include <QWidget>

class CPicLabel;
class DEVICENOTICE;
class Label;
class QCheckBox;
class QHBoxLayout;
class QMenu;
class QScrollArea;

// The capture strip ("Face Detection"): one picture per captured face, oldest first, at most
// 100 (the oldest picture is reused). A right click offers "Add New Person" and "Library
// Supplement" for that capture.
class FaceHorizonShow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxPictures = 100;

    explicit FaceHorizonShow(QWidget* parent = nullptr);

    void addDetection(const DEVICENOTICE* notice);

    const QList<CPicLabel*>& pictures() const { return m_pictures; }
    QCheckBox* pauseBox() const { return m_pause; }
    QScrollArea* scrollArea() const { return m_scroll; }
    bool autoScroll() const { return m_autoScroll; }
    // The context menu while it is open (tests answer it), else null.
    QMenu* openMenu() const { return m_menu; }

signals:
    void signalAddPerson(QString path, QString deviceId);
    void signalLibSupplement(QString path, QString deviceId);

public slots:
    void slotScrollChanged(int min, int max);
    void slotPiclabelClicked(QString path, QString deviceId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_header = nullptr;
    QCheckBox* m_pause = nullptr;
    QWidget* m_content = nullptr;
    QHBoxLayout* m_contentLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<CPicLabel*> m_pictures;
    bool m_autoScroll = true;
    QMenu* m_menu = nullptr;
};
