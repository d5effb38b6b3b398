#pragma once

#include <QModelIndex>
#include <QStringList>
#include <QWidget>

class QListView;

// A one-column scrolling list of texts that reports the text the operator presses.
class ScrollerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollerWidget(QWidget* parent = nullptr);

    void setItems(QStringList items);
    QListView* view() const { return m_view; }

signals:
    void signalPress(QString text);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private slots:
    void onSlotPress(QModelIndex index);

private:
    QListView* m_view = nullptr;
};
