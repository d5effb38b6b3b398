#pragma once

#include <QList>
#include <QWidget>

class QScrollArea;
class RegisterIcon;

// The capture list: the last 20 captures, newest first.
class VisitorRegisterListWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 20;

    explicit VisitorRegisterListWidget(QWidget* parent = nullptr);
    void addCaptureFile(const QString& time, const QString& path);
    void addCaptureData(const QString& time, const char* data, int size);
    void relayoutIcons();
    const QList<RegisterIcon*>& entries() const { return m_entries; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addEntry(RegisterIcon* icon);

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QList<RegisterIcon*> m_entries;
};
