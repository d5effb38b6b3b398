// Reference counting and device notices: self-deletion at the last release, the guard
// against an unmatched release, ownership of copied blocks, and releases from many threads.
#include "DeviceNotice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Watches a notice's destruction without touching it afterwards.
struct DeletionWatch
{
    explicit DeletionWatch(QObject* object)
    {
        QObject::connect(object, &QObject::destroyed, [this] { deleted = true; });
    }
    bool deleted = false;
};

TEST(RefCountTest, LastReleaseDeletesAndCountsAreReturned)
{
    auto* notice = new DEVICENOTICE();
    DeletionWatch watch(notice);
    EXPECT_EQ(notice->AddRef(), 1);
    EXPECT_EQ(notice->AddRef(), 2);
    EXPECT_EQ(notice->Release(), 1);
    EXPECT_FALSE(watch.deleted);
    EXPECT_EQ(notice->Release(), 0);
    EXPECT_TRUE(watch.deleted);
}

TEST(RefCountTest, ReleaseWithoutReferenceKeepsTheObjectAndACountOfZero)
{
    auto* notice = new DEVICENOTICE();
    DeletionWatch watch(notice);
    EXPECT_EQ(notice->Release(), -1);
    EXPECT_EQ(notice->Release(), -1) << "the count was put back to 0, not left at -1";
    EXPECT_FALSE(watch.deleted);
    EXPECT_EQ(notice->AddRef(), 1);
    EXPECT_EQ(notice->Release(), 0);
    EXPECT_TRUE(watch.deleted);
}

TEST(RefCountTest, NewNoticeHasEveryFieldAtItsInitialValue)
{
    auto* notice = new DEVICENOTICE();
    notice->AddRef();
    EXPECT_EQ(notice->nParam1, 0);
    EXPECT_TRUE(notice->strDevId.isEmpty());
    EXPECT_TRUE(notice->strText.isEmpty());
    EXPECT_TRUE(notice->strTime.isEmpty());
    EXPECT_TRUE(notice->strInfo.isEmpty());
    EXPECT_TRUE(notice->strExtra.isEmpty());
    EXPECT_EQ(notice->nMsgId, 0);
    EXPECT_EQ(notice->nResult, 0);
    EXPECT_EQ(notice->nHandle, 0);
    EXPECT_EQ(notice->pData, nullptr);
    EXPECT_EQ(notice->pItems, nullptr);
    EXPECT_EQ(notice->pBlock, nullptr);
    EXPECT_EQ(notice->nParam5, 0);
    EXPECT_EQ(notice->tTime, 0);
    notice->Release();
}

TEST(RefCountTest, NoticeFreesWhatItOwnsAndLeavesForeignDataAlone)
{
    // Run under AddressSanitizer: a leak of the owned blocks or a free of the foreign
    // buffer fails the run.
    std::vector<unsigned char> foreign(616, 0xAB);
    auto* notice = new DEVICENOTICE();
    notice->AddRef();
    notice->pItems = new unsigned char[3 * 16]();
    notice->pBlock = new unsigned char[1260]();
    notice->nItemCount = 3;
    notice->pData = foreign.data();
    void* owned = notice->allocOwned(616);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(owned)[615], 0) << "owned blocks start zeroed";
    EXPECT_EQ(notice->allocOwned(0), nullptr);
    notice->Release();
    EXPECT_EQ(foreign[0], 0xAB);
}

TEST(RefCountTest, ConcurrentReferencesFromManyThreadsDeleteExactlyOnce)
{
    for (int round = 0; round < 20; ++round) {
        auto* notice = new DEVICENOTICE();
        std::atomic<bool> deleted{false};
        QObject::connect(notice, &QObject::destroyed, [&] {
            EXPECT_FALSE(deleted.exchange(true)) << "deleted twice";
        });
        notice->AddRef();  // the maker's reference
        std::vector<std::thread> receivers;
        for (int t = 0; t < 8; ++t) {
            receivers.emplace_back([notice] {
                for (int i = 0; i < 200; ++i) {
                    notice->AddRef();
                    notice->Release();
                }
            });
        }
        for (auto& thread : receivers) {
            thread.join();
        }
        EXPECT_FALSE(deleted.load());
        EXPECT_EQ(notice->Release(), 0);
        EXPECT_TRUE(deleted.load());
    }
}

}  // namespace
