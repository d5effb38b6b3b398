#pragma once

#include "alarm/EventDBInfo.h"

#include <QPushButton>
#include <QRect>
#include <QVariant>
#include <QWidget>

class ToggleButton;

// The "Level" cell of the history table: a dot and the level word, and the mark flag of a
// marked alarm; a click on the flag cancels the mark.
class EventGradeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EventGradeWidget(QWidget* parent = nullptr);

    void setEventInfo(const EventDBInfo& info);
    void setMarked(bool marked);
    void setLevel(int level);
    const EventDBInfo* eventInfo() const { return &m_record; }
    bool isMarked() const { return m_marked; }
    QRect flagRect() const { return m_flagRect; }
    static QColor levelColor(int level);
    QString levelWord() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    int m_level = 0;
    QString m_words[4];
    EventDBInfo m_record;
    bool m_marked = false;
    QRect m_flagRect;
};

// The "Operate" cell: dispose and favourite buttons.
class EventOptionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit EventOptionButton(QWidget* parent = nullptr);

    void setItemData(const QVariant& data) { m_data = data; }
    void setRow(int row) { m_row = row; }
    void setDisposed(bool on);
    void setFavorite(bool on);
    ToggleButton* disposeButton() const { return m_dispose; }
    ToggleButton* favoriteButton() const { return m_favorite; }

signals:
    void signalDispose(int row, bool checked);
    void signalFavorite(int id, bool checked);

public slots:
    void onSlotDispose(bool checked);
    void onSlotFavorate(bool checked);

private:
    QVariant m_data;
    int m_row = 0;
    ToggleButton* m_dispose = nullptr;
    ToggleButton* m_favorite = nullptr;
};
