#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class PushButton;
class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;
class TabPushButton;

// The program's own tab container: a row of tab buttons above a stack of pages, the
// selected tab told apart by the theme's colours.
class TabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TabWidget(QWidget* parent = nullptr, bool framed = false, bool plainStrip = false);

    int addTab(QWidget* page, const QString& title);
    int addTabSized(QWidget* page, const QString& title, const QSize& buttonSize);

    // The page index of the selected tab; -1 while no tab has been added.
    int currentIndex() const;
    void setCurrentIndex(int index);

    QStackedWidget* pageStack() const { return m_stack; }
    QList<TabPushButton*> tabButtons() const { return m_buttons; }
    QString selectedStyle() const { return m_selectedStyle; }
    QString normalStyle() const { return m_normalStyle; }

signals:
    void currentChanged(int index);
    void signalImportConfig();
    void signalExportConfig();

private slots:
    void onSlotTabSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Moves the selection to the tab of that page; false when it already was selected
    // or no tab has that page.
    bool select(int index);
    void paintFrame(QPainter& painter);

    bool m_framed = false;
    bool m_plainStrip = false;
    QList<TabPushButton*> m_buttons;
    TabPushButton* m_current = nullptr;
    TabPushButton* m_previous = nullptr;
    PushButton* m_closeButton = nullptr;
    QStackedWidget* m_stack = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QString m_selectedStyle;
    QString m_normalStyle;
    QPixmap m_framePicture;
};
