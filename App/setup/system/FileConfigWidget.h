#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class ZPressButton;

// The "File Config" page: the four folders of the FilePath group of config.ini. Saving
// asks first, writes all four and restarts the program, which creates missing folders.
class FileConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FileConfigWidget(QWidget* parent = nullptr);
    ~FileConfigWidget() override;

    void loadSettings();

    // How a folder is chosen; normally a directory dialog. Empty means cancelled.
    using Chooser = std::function<QString(QWidget* parent)>;
#ifdef ORVANE_TEST_HOOKS
    static void setChooser(Chooser chooser);
#endif

    // Test hooks.
    QLineEdit* pathEdit(int row) const { return m_edits.value(row); }
    ZPressButton* browseButton(int row) const { return m_browse.value(row); }
    ZPressButton* saveButton() const { return m_save; }

public slots:
    void onClickedFileDialog();
    void onClickedReback();
    void onClickedSave(bool reboot = true);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QLineEdit*> m_edits;
    QList<ZPressButton*> m_browse;
    ZPressButton* m_reset = nullptr;
    ZPressButton* m_save = nullptr;
};
