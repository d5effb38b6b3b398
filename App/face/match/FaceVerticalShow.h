#pragma once

#include <QList>
#include <QWidget>

class DEVICENOTICE;
class FaceMatchResult;
class Label;
class QCheckBox;
class QScrollArea;
class QVBoxLayout;

// The match list ("Match Results"): one row per match or stranger notice, oldest first, at
// most 100 rows (the oldest row is reused for a new one). "Pause Receive" drops notices.
class FaceVerticalShow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxRows = 100;

    explicit FaceVerticalShow(QWidget* parent = nullptr);

    void addMatch(const DEVICENOTICE* notice);

    const QList<FaceMatchResult*>& rows() const { return m_rows; }
    QCheckBox* pauseBox() const { return m_pause; }
    QScrollArea* scrollArea() const { return m_scroll; }

public slots:
    void slotScrollChanged(int min, int max);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_header = nullptr;
    QCheckBox* m_pause = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<FaceMatchResult*> m_rows;
};
