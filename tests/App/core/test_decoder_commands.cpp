// The facade's decoder and TV-wall commands: the record each posts, the commands that post
// nothing, the split codes, the account block's bytes, and the preset-point cache.
#include "DecoderFamilies.h"
#include "RecordText.h"
#include "preset/SqlPresetDatabase.h"
#include "support/CoreFixture.h"

#include <cstring>
#include <functional>

namespace {

class DecoderCommandTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        recorder->swallowPosts(true);
    }
    // The split blocks travel with the request; nothing answers here, so the test frees them.
    void freeSplitBlocks()
    {
        for (const auto& post : recorder->posts()) {
            if (post.record.nMsgId == LOT_Decode_SetSplit)
                freeNexcoreBlock(reinterpret_cast<void*>(post.record.nParam4));
        }
    }
};

QString text(const char* field)
{
    return RecordText::get(field, 256);
}

struct Row
{
    const char* name;
    std::function<void(CCommon&)> call;
    int code;  // 0: nothing is posted
    int sync;
    std::function<void(const Dorv_Proto_t&)> check;
};

TEST_F(DecoderCommandTest, EachCommandPostsItsRecordOrNothing)
{
    const std::vector<Row> rows = {
        {"enable node", [](CCommon& c) { c.EnableNVDecoderNode(3, 0x5000, "7", 11, 1); }, 1004, 1,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam1, 11); EXPECT_EQ(r.nParam2, 3); EXPECT_EQ(r.nParam4, 0x5000);
             EXPECT_EQ(text(r.szDevId), "7");
         }},
        {"enable node 0", [](CCommon& c) { c.EnableNVDecoderNode(3, 0, "7", 11, 1); }, 0, 0, nullptr},
        {"modify action 1", [](CCommon& c) { c.ModifyNVDecoder(1, 9, "name", "7", 2, 0); }, 1005, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, 9); EXPECT_EQ(text(r.szText), ""); }},
        {"modify action 1 with 0", [](CCommon& c) { c.ModifyNVDecoder(1, 0, "name", "7", 2, 0); }, 0, 0, nullptr},
        {"modify action 2", [](CCommon& c) { c.ModifyNVDecoder(2, 9, "name", "7", 2, 0); }, 1005, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, 0); EXPECT_EQ(text(r.szText), "name"); }},
        {"modify action 3", [](CCommon& c) { c.ModifyNVDecoder(3, 9, "name", "7", 2, 0); }, 1005, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, 0); EXPECT_EQ(text(r.szText), ""); EXPECT_EQ(r.nParam2, 3); }},
        {"query node", [](CCommon& c) { c.QueryNVDecoder(0x6000, "7", 4, 0); }, 1006, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam4, 0x6000); EXPECT_EQ(r.nParam1, 4); }},
        {"query node 0", [](CCommon& c) { c.QueryNVDecoder(0, "7", 4, 0); }, 0, 0, nullptr},
        {"node state", [](CCommon& c) { c.QueryNVDecoderNodeState(0x6000, "7", 4, 0); }, 1008, 0, nullptr},
        {"node windows", [](CCommon& c) { c.QueryNVDecoderNodeWindows(5, 0x6000, "7", 4, 0); }, 1011, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam2, 5); }},
        {"sync scene", [](CCommon& c) { c.DecoderSyncScene(1, 2, 7); }, 1001, 0,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 3); EXPECT_EQ(r.nParam7, 1); EXPECT_EQ(r.nParam8, 2);
             EXPECT_EQ(text(r.szDevId), "7");
         }},
        {"query scene", [](CCommon& c) { c.DecoderQueryScene(1, 4, 7); }, 1001, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam2, 4); EXPECT_EQ(r.nParam8, 4); }},
        {"full screen", [](CCommon& c) { c.DecoderFullScreen(2, 5, 7); }, 1002, 0,
         [](const Dorv_Proto_t& r) {
             const auto* w = reinterpret_cast<const int32_t*>(r.nParam4);
             ASSERT_NE(w, nullptr);
             EXPECT_EQ(w[0], 1); EXPECT_EQ(w[1], 5); EXPECT_EQ(w[2], 0); EXPECT_EQ(r.nParam7, 2);
         }},
        {"set polling", [](CCommon& c) { c.DecoderSetPolling(0x7000, 7, 1, 2); }, 1003, 0,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 5); EXPECT_EQ(r.nParam4, 0x7000); EXPECT_EQ(r.nParam7, 1); EXPECT_EQ(r.nParam8, 2);
         }},
        {"start polling", [](CCommon& c) { c.DecoderStartPolling(0x7000, 7); }, 1003, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam2, 6); EXPECT_EQ(r.nParam4, 0x7000); }},
        {"stop window", [](CCommon& c) { c.DecoderStopWindow(3, 4, 7); }, 1003, 0,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 7); EXPECT_EQ(r.nParam4, 0); EXPECT_EQ(r.nParam7, 3); EXPECT_EQ(r.nParam8, 4);
         }},
        {"stop all", [](CCommon& c) { c.DecoderStopAll(7); }, 1003, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam7, -1); EXPECT_EQ(r.nParam8, -1); }},
        {"window control 1", [](CCommon& c) { c.DecoderWindowControl(1, 8, 1, 2, "t1", "t2", 3, 1); }, 1012, 1,
         [](const Dorv_Proto_t& r) {
             EXPECT_EQ(r.nParam2, 1); EXPECT_EQ(r.nParam4, 8); EXPECT_EQ(text(r.szText), "t1");
             EXPECT_EQ(text(r.szDevId), "t2");
         }},
        {"window control 1, node 0", [](CCommon& c) { c.DecoderWindowControl(1, 0, 1, 2, "t1", "t2", 3, 1); }, 0, 0,
         nullptr},
        {"window control 2, b 0", [](CCommon& c) { c.DecoderWindowControl(2, 8, 1, 0, "t1", "t2", 3, 1); }, 0, 0,
         nullptr},
        {"window control 3, node 0", [](CCommon& c) { c.DecoderWindowControl(3, 0, 1, 0, "t1", "t2", 3, 0); }, 1012,
         0, nullptr},
        {"window state", [](CCommon& c) { c.DecoderWindowState(2, "a", "b", 1, 0); }, 1013, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam7, 2); }},
        {"window state 0", [](CCommon& c) { c.DecoderWindowState(0, "a", "b", 1, 0); }, 0, 0, nullptr},
        {"play channel from 1", [](CCommon& c) { c.DecoderPlayChannel(1, 3, 9, "a", "b", 1, 0); }, 1014, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam7, 2); EXPECT_EQ(r.nParam4, 9); }},
        {"play channel node 0", [](CCommon& c) { c.DecoderPlayChannel(1, 3, 0, "a", "b", 1, 0); }, 0, 0, nullptr},
        {"clear windows", [](CCommon& c) { c.DecoderClearWindows(2, 9, "a", "b", 1, 0); }, 1015, 0, nullptr},
        {"clear windows node 0", [](CCommon& c) { c.DecoderClearWindows(2, 0, "a", "b", 1, 0); }, 0, 0, nullptr},
        {"send scene", [](CCommon& c) { c.DecoderSendScene(1, 2, 3, 9, "a", "b", 1, 0); }, 1016, 0,
         [](const Dorv_Proto_t& r) { EXPECT_EQ(r.nParam7, 3); EXPECT_EQ(r.nParam8, 2); }},
        {"send scene node 0 value 3", [](CCommon& c) { c.DecoderSendScene(3, 2, 3, 0, "a", "b", 1, 0); }, 1016, 0,
         nullptr},
        {"send scene node 0 value 2", [](CCommon& c) { c.DecoderSendScene(2, 2, 3, 0, "a", "b", 1, 0); }, 0, 0,
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        recorder->clearPosts();
        row.call(*common);
        const auto posts = recorder->posts();
        if (row.code == 0) {
            EXPECT_TRUE(posts.empty());
            continue;
        }
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].record.nMsgId, row.code);
        EXPECT_EQ(posts[0].sync, row.sync);
        if (row.check)
            row.check(posts[0].record);
        freeSplitBlocks();
    }
}

TEST_F(DecoderCommandTest, SplitCodes)
{
    struct Case
    {
        int n;
        int exact;
        int nearest;
    };
    const Case cases[] = {{-1, 0, 2}, {0, 0, 2},  {1, 1, 1},   {2, 0, 2},   {3, 0, 2},   {4, 2, 2},
                          {5, 0, 3},  {6, 3, 3},  {7, 0, 5},   {8, 5, 5},   {9, 6, 6},   {10, 0, 10},
                          {12, 0, 10}, {15, 0, 10}, {16, 10, 10}, {17, 0, 12}, {24, 0, 12}, {25, 12, 12},
                          {26, 0, 13}, {35, 0, 13}, {36, 13, 13}, {37, 0, 13}, {100, 0, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(CCommon::SplitCodeOf(c.n, false), c.exact) << c.n;
        EXPECT_EQ(CCommon::SplitCodeOf(c.n, true), c.nearest) << c.n;
    }
    // The set-split command carries the code as word 0 of its 132-byte block.
    common->DecoderSetScene(1, 12, 7, true);
    common->DecoderSetScene(1, 12, 7, false);
    const auto posts = recorder->posts();
    ASSERT_EQ(posts.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        std::vector<int32_t> words(33);
        std::memcpy(words.data(), reinterpret_cast<const void*>(posts[i].record.nParam4), 132);
        EXPECT_EQ(words[0], i == 0 ? 10 : 0);
        EXPECT_EQ(std::count(words.begin() + 1, words.end(), 0), 32);
        EXPECT_EQ(posts[i].record.nParam7, 1);
    }
    freeSplitBlocks();
}

// The golden bytes of the account block; a name longer than its 16 bytes is cut before a
// character that would not fit whole.
TEST_F(DecoderCommandTest, AccountBlockBytes)
{
    const QString name = QString::fromUtf8("operatör-ab-éé");  // 17 bytes in UTF-8
    const QByteArray block = CCommon::AccountBlock(1, name, QString::fromUtf8("pässword"));
    ASSERT_EQ(block.size(), 912);
    QByteArray expected(912, '\0');
    expected[0] = 1;
    // "operatör-ab-é": 15 bytes; the second "é" would need bytes 16 and 17.
    const QByteArray cutName = QByteArray::fromHex("6f7065726174c3b6722d61622dc3a9");
    ASSERT_EQ(cutName.size(), 15);
    expected.replace(8, 15, cutName);
    const QByteArray pass = QString::fromUtf8("pässword").toUtf8();
    expected.replace(24, pass.size(), pass);
    EXPECT_EQ(block.toHex(), expected.toHex());

    const QByteArray longer = CCommon::AccountBlock(0, QString::fromUtf8("abcdefghijklmnoé"), "");
    EXPECT_EQ(longer.mid(8, 16), QByteArray("abcdefghijklmno").append('\0'));
}

TEST_F(DecoderCommandTest, WallModeIsKept)
{
    EXPECT_EQ(common->GetWallMode(), 0);
    common->SetWallMode(1);
    EXPECT_EQ(common->GetWallMode(), 1);
}

class PresetCacheTest : public CoreFixture
{
protected:
    void addRows(const QList<PresetPointRecord>& rows)
    {
        SqlPresetDatabase db;
        ASSERT_TRUE(db.open());
        db.createTables();
        for (const PresetPointRecord& r : rows)
            db.addPresetPoint(r);
        db.close();
    }
    static PresetPointRecord preset(int number, const QString& name, int device, int channel)
    {
        PresetPointRecord r;
        r.presetPointId = number;
        r.name = name;
        r.myDevice = device;
        r.waynum = channel;
        return r;
    }
};

TEST_F(PresetCacheTest, EmptyTableGivesNothing)
{
    addRows({});
    common->LoadPresetPoints();
    EXPECT_EQ(common->GetMaxPresetPointId(), 0);
    QList<PresetPointRecord> out;
    common->GetPresetPointsOfChannel(out, 1, 1);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(PresetCacheTest, LookupsFollowListOrder)
{
    addRows({preset(3, "Door", 5, 1), preset(3, "Gate", 5, 2), preset(7, "Yard", 6, 1)});
    common->LoadPresetPoints();
    EXPECT_EQ(common->GetMaxPresetPointId(), 7);
    PresetPointRecord found = preset(-1, "untouched", 0, 0);
    common->GetPresetPoint(found, 3);
    EXPECT_EQ(found.name, "Gate") << "the later of two with one number";
    PresetPointRecord none = preset(-1, "untouched", 0, 0);
    common->GetPresetPoint(none, 99);
    EXPECT_EQ(none.name, "untouched");
    common->RemovePresetPoint(3);
    common->GetPresetPoint(found, 3);
    EXPECT_EQ(found.name, "Gate") << "the earlier one went";
    EXPECT_TRUE(common->HasPresetPoint("Yard", 7));
    EXPECT_FALSE(common->HasPresetPoint("yard", 7));
    common->AddPresetPoint(preset(8, "Roof", 6, 1));
    QList<PresetPointRecord> out;
    common->GetPresetPointsOfChannel(out, 6, 1);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].name, "Yard");
    EXPECT_EQ(out[1].name, "Roof");
    EXPECT_EQ(common->GetMaxPresetPointId(), 8);
}

}  // namespace
