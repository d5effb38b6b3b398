#pragma once

// Gives the process a theme file written by another program (Python's configparser),
// with distinct colours, before anything builds the one Theme. Register it with
// ::testing::AddGlobalTestEnvironment(new InputwThemeEnvironment) before the tests run.

#include "support/CoreTestSupport.h"

#include <QColor>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace inputw {

const QColor kBackColor(10, 20, 30);
const QColor kContentColor(40, 50, 60);
const QColor kLabelBgColor(70, 80, 90);
const QColor kSelectedColor(100, 110, 120);

inline QStringList colourGroup(const char* group, const QColor& c)
{
    return {QStringLiteral("[%1]").arg(QLatin1String(group)), QStringLiteral("RGB_R=%1").arg(c.red()),
            QStringLiteral("RGB_G=%1").arg(c.green()), QStringLiteral("RGB_B=%1").arg(c.blue())};
}

} // namespace inputw

class InputwThemeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QStringList lines;
        lines << inputw::colourGroup("back_color", inputw::kBackColor)
              << inputw::colourGroup("content_color", inputw::kContentColor)
              << inputw::colourGroup("label_bg_color", inputw::kLabelBgColor)
              << inputw::colourGroup("selected_color", inputw::kSelectedColor);
        ASSERT_TRUE(coretest::writeIniWithPython(m_dir.filePath(QStringLiteral("Theme/tc.ini")), lines));
        m_oldCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_oldCwd); }

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};
