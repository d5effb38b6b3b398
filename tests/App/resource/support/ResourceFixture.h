#pragma once

#include "support/CoreFixture.h"
#include "support/SqliteCli.h"
#include "dialogs/ZMessageBox.h"

#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>

#include "services/RegistryAdapter.h"

// One notice or question the pages put to the operator.
struct Asked
{
    QString text;
    QString title;
    int buttons = 0;
};

// The core fixture with what the resource pages need around it: the device trees reading
// the real registry, the plan-view database, the registry following the notices, and the
// operator's answers scripted (Ok unless a test queues another answer).
class ResourceFixture : public CoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers the next question with this code (ZMessageBox codes).
    void answerNext(int code) { answers.push_back(code); }
    QStringList askedTexts() const;
    QString lastAsked() const { return asked.empty() ? QString() : asked.back().text; }

    QString dbFile() const { return programDir.filePath("db_device.db"); }
    QStringList rows(const QString& sql) const { return sqliteRows(dbFile(), sql); }
    int count(const QString& table) const;

    // A device added straight to the registry (not through a page).
    DeviceRecord addDevice(int id, const QString& name, const QString& ip, int port, int addingMode = 1,
                           int loginState = 0, int channels = 2);
    // A login reply for the device as Nexcore sends it, through one notice tick.
    void deliverLogin(int id, int result, int code = 401);
    // A scripted device of the transport stand-in.
    void scriptDevice(const QString& ip, int port, const QString& password, int channels = 2);
    // Runs the registry's login round and waits for the replies.
    void runLoginRound();

    std::vector<Asked> asked;
    std::deque<int> answers;
    std::vector<QUrl> openedUrls;
    CDevManager* registry = nullptr;

private:
    std::unique_ptr<RegistryAdapter> m_adapter;
};
