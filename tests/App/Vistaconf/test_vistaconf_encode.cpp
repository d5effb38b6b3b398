// The encoding page against a simulated qx recorder: the record is loaded through the device
// connection, edited on the page, taken back and saved; what reaches the recorder (channel
// records as configuration command 3, stream tables as SetChannelEncode) must equal the loaded
// blocks but for the edited fields and the page's named normalisations.
#include "EncodeDlg.h"
#include "EncodeNames.h"
#include "IVSConsole.h"
#include "IVSDevice.h"
#include "PageRecords.h"
#include "QxNetSdk.h"
#include "SimRecorder.h"
#include "TreeModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeView>

#include <array>
#include <cstring>
#include <functional>
#include <random>

using namespace vistaconf;
using namespace vistaconf_test;

namespace {

using Blocks = std::map<std::string, std::vector<uint8_t>>;

// Writes in host byte order without growing the block, so offset + 4 must lie within its size.
// memcpy makes any offset usable, aligned or not.
void Put32(std::vector<uint8_t>& block, size_t offset, int32_t value)
{
    std::memcpy(block.data() + offset, &value, 4);
}

// Used for the 2-byte fields, such as the bit rate at +6 of a format and the group fields at 152
// and 154 of "state 17", where Put32 would overwrite the neighbouring field.
void Put16(std::vector<uint8_t>& block, size_t offset, uint16_t value)
{
    std::memcpy(block.data() + offset, &value, 2);
}

// Channel k's main stream format in command 3, and its extra stream 0.
size_t MainAt(int k)
{
    // A channel record takes 384 bytes and the block holds 32 of them, 32 * 384 = 12288. Channel
    // 1's main format therefore starts at 384 + 36 = 420, and its extra stream at 384 + 108 = 492.
    return static_cast<size_t>(k) * 384 + 36;
}

size_t ExtraAt(int k)
{
    return static_cast<size_t>(k) * 384 + 108;
}

// Entry k of a stream table, and channel k of a capability table.
size_t EntryAt(int k)
{
    // A table starts with 12 bytes and 32 words of 4 bytes, which gives 140; 32 entries of 32
    // bytes then end at 1164, the table's size. k counts table channels, not recorder channels:
    // recorder channel 3 uses entry 0 here. In a capability table the lists also begin at 140, but
    // SetCaps steps by 644 bytes.
    return 140 + 32 * static_cast<size_t>(k);
}

// Writes one stream format at an offset from MainAt or ExtraAt. Bytes from at + 9 on keep their
// random content, so a save that disturbs them fails the byte comparison.
void SetFormat(std::vector<uint8_t>& channels, size_t at, uint8_t control, uint8_t fps, uint8_t codec,
               uint8_t resolution, uint8_t quality, uint16_t bitRate)
{
    channels[at] = 1; // video enabled
    channels[at + 1] = control;
    channels[at + 2] = fps;
    channels[at + 3] = codec;
    channels[at + 4] = resolution;
    channels[at + 5] = quality;
    Put16(channels, at + 6, bitRate);
    channels[at + 8] = 1; // audio
}

void SetEntry(std::vector<uint8_t>& table, int k, int32_t codec, int32_t width, int32_t height, int32_t fps,
              int32_t quality, int32_t control, int32_t bitRate)
{
    // The word at at + 16 is left as it is, random in these tests, so the page has to carry it
    // through a save unchanged.
    const size_t at = EntryAt(k);
    Put32(table, at, codec);
    Put32(table, at + 4, width);
    Put32(table, at + 8, height);
    Put32(table, at + 12, fps);
    Put32(table, at + 20, quality);
    Put32(table, at + 24, control);
    Put32(table, at + 28, bitRate);
}

// Gives table channel k its capability list. Each entry is codec, width, height, highest frame
// rate and highest bit rate. The stride of 644 is a count word plus 32 entries of 20 bytes, so a
// list longer than 32 would run into the next channel's.
void SetCaps(std::vector<uint8_t>& caps, int k, const std::vector<std::array<int32_t, 5>>& entries)
{
    const size_t at = 140 + 644 * static_cast<size_t>(k);
    Put32(caps, 12 + 4 * static_cast<size_t>(k), 0); // has a list
    Put32(caps, at, static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t f = 0; f < 5; ++f)
            Put32(caps, at + 4 + 20 * i + 4 * f, entries[i][f]);
}

// Encoding blocks of a recorder with three channels in the record format (0 to 2) and one in
// the stream-table format (3), PAL, no input signals, one unlimited group of mode 0. The bytes
// the page does not read are random.
void AddEncodingBlocks(Blocks& blocks)
{
    // The fixed seed gives the same bytes on each run, so a failing byte offset can be reproduced.
    std::mt19937 random(4413);
    auto randomBlock = [&](size_t size) {
        std::vector<uint8_t> block(size);
        for (auto& byte : block)
            byte = static_cast<uint8_t>(random());
        return block;
    };
    auto& attr = blocks["attr"] = randomBlock(832);
    SimRecorder::PutText(attr, 4, 32, "QX_NVR_3000");
    SimRecorder::PutText(attr, 36, 32, "NONE");

    auto& split = blocks["split"] = std::vector<uint8_t>(16, 0);
    // The first table channel is 3 and there is one of them; the record carries these two words at
    // 1252 and 1256.
    Put32(split, 4, 3);
    Put32(split, 8, 1);

    std::vector<uint8_t> model(32, 0);
    std::memcpy(model.data(), "QX_NVR_3000", 11);
    blocks["state 20"] = model;

    // The rest of this block stays zero on purpose: the strict flag at 564 is off, and a zero in
    // the frame-rate limits from 532 on sets no limit.
    auto& caps = blocks["state 17"] = std::vector<uint8_t>(660, 0);
    Put32(caps, 4, (1 << 0) | (1 << 3) | (1 << 4) | (1 << 17)); // D1, CIF, QCIF, 720p
    Put32(caps, 8, (1 << 7) | (1 << 11));                       // H264, H265
    Put32(caps, 12, 2);                                         // the first extra stream
    // For each main resolution r, the word at 16 + 4 * r is the mask of extra resolutions allowed
    // beside it, here CIF (bit 3) and QCIF (bit 4). There are 32 such words, ending at 144.
    for (int r : {0, 3, 17})
        Put32(caps, 16 + 4 * r, (1 << 3) | (1 << 4));
    // One group: capacity -1 for unlimited, 4 channels, mode 0. The mode 1 cases overwrite the
    // capacity and the mode, and one of them the channel count.
    Put32(caps, 144, 1);
    Put32(caps, 148, -1);
    Put16(caps, 152, 4);
    Put16(caps, 154, 0);

    auto& channels = blocks["config 3"] = randomBlock(12288);
    // All 32 records get a plausible format, although the recorder has four channels, because the
    // whole block is saved and compared. The main stream is CIF, VBR, 25 frames, 1024 kb/s; the
    // extra is QCIF, CBR, 25 frames, 256 kb/s.
    for (int k = 0; k < 32; ++k) {
        SetFormat(channels, MainAt(k), 1, 25, 7, 3, 4, 1024);
        SetFormat(channels, ExtraAt(k), 0, 25, 7, 4, 3, 256);
    }

    // Stream 0 is the main table and stream 1 the extra one. The 32 words from 12 on are zeroed
    // because a nonzero word can lock its entry, as one of the edit cases shows, and random bytes
    // would do that by chance.
    for (int s = 0; s < 2; ++s) {
        auto& table = blocks["encode " + std::to_string(s)] = randomBlock(1164);
        for (int k = 0; k < 32; ++k)
            Put32(table, 12 + 4 * static_cast<size_t>(k), 0);
        auto& list = blocks["caps " + std::to_string(s)] = randomBlock(20748);
        if (s == 0) {
            // Table codecs are numbered differently from those of the channel records: 0 is H264
            // and 4 is H265 here, against 7 and 11 there.
            SetEntry(table, 0, 0, 1920, 1080, 20, 2, 1, 2048);
            SetCaps(list, 0, {{0, 1920, 1080, 25, 4096}, {0, 1280, 720, 30, 4096}, {4, 1920, 1080, 25, 4096}});
        } else {
            SetEntry(table, 0, 0, 704, 576, 15, 3, 0, 512);
            SetCaps(list, 0, {{0, 704, 576, 25, 1024}, {0, 352, 288, 25, 512}});
        }
    }
    std::vector<uint8_t> state = randomBlock(32);
    // The channel's state word sits at byte 16 of its state block and is copied to 58080 of the
    // record. Without bit 0x10 the page refuses to edit the channel.
    const int64_t editable = 0x10010;
    std::memcpy(state.data() + 16, &editable, 8);
    blocks["channel 3"] = state;
}

// Delivers the events already posted, for all receivers, without waiting for timers or other
// threads. Anything that finishes later needs WaitUntil.
void Flush()
{
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

// Selects a channel by its index from 0 and waits until the page reports it as current, since the
// boxes may be read only after the switch. A failed ASSERT leaves this helper alone; the calling
// test runs on until it checks HasFatalFailure.
void ShowChannel(EncodeDlg& page, int channel)
{
    page.channelBox()->setCurrentIndex(channel);
    ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == channel; }));
    Flush();
}

QStringList Items(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// One row of the edit table. A null setup keeps the standard blocks, and a null expect means the
// recorder must receive exactly what it had. edit is called without a check, so each row must
// supply it.
struct EncodeCase {
    const char* name;
    std::function<void(Blocks&)> setup;
    std::function<void(EncodeDlg&)> edit;
    // Applies the expected changes to the loaded blocks.
    std::function<void(Blocks&)> expect;
};

class EncodeTest : public ::testing::Test {
protected:
    // googletest runs this after a fatal assertion too, so a test that returns early still gives
    // up the shared device connection.
    void TearDown() override { IVSDevice::release(); }

    // Loads the recorder and logs in; the version load fills the facts the record carries.
    void Load(const std::function<void(Blocks&)>& setup)
    {
        // The setup changes the blocks after the standard ones are in place and before
        // recorder_.Load(), so the login and the reads that follow already work on the changed
        // recorder.
        AddEncodingBlocks(recorder_.blocks);
        if (setup)
            setup(recorder_.blocks);
        recorder_.Load();
        device_ = IVSDevice::instance();
        device_->set_login_info(kAddress, kPort, kUser, kPassword);
        ASSERT_EQ(device_->login(), 1);
        std::vector<uint8_t> version(1296);
        ASSERT_EQ(device_->get_version_info(version.data(), 1), 1);
        // The 0xEE fill exposes bytes the read does not write: the unused tail is later expected
        // to be zero, which a buffer of zeros would satisfy by itself.
        record_.assign(58336, 0xEE);
        ASSERT_EQ(device_->get_encode_config(record_.data(), 1), 1);
    }

    void Show(EncodeDlg& page)
    {
        // The record is handed over first and shown afterwards, hence the wait for channel 0 and
        // the flush before any box is read.
        page.set_config_data(record_.data(), static_cast<int>(record_.size()));
        ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == 0; }));
        Flush();
    }

    // Compares what went out under a call-log prefix with the expected block.
    static void ExpectSent(const std::string& prefix, const std::vector<uint8_t>& expected, const char* name)
    {
        const std::vector<uint8_t> sent = LastPayload(prefix);
        ASSERT_EQ(sent.size(), expected.size()) << name << ": " << prefix;
        for (size_t i = 0; i < sent.size(); ++i)
            ASSERT_EQ(int(sent[i]), int(expected[i])) << name << ": " << prefix << "byte " << i;
    }

    SimRecorder recorder_;
    IVSDevice* device_ = nullptr;
    std::vector<uint8_t> record_;
};

TEST_F(EncodeTest, RecordCarriesTheBlocksAndTheDeviceFactsAtTheirOffsets)
{
    Load(nullptr);
    EXPECT_EQ(ReadInt32(record_.data(), 0), 0);
    // The recorder's channel count, from which the page fills its channel list.
    EXPECT_EQ(ReadInt32(record_.data(), 4), 4);
    EXPECT_EQ(ReadInt32(record_.data(), 8), 2);
    EXPECT_EQ(ReadInt32(record_.data(), 12), 1);
    EXPECT_EQ(std::memcmp(record_.data() + 16, recorder_.blocks["attr"].data(), 832), 0);
    EXPECT_EQ(ReadInt32(record_.data(), 848), 0) << "input signals are asked only for CHANNEL recorders";
    // Flags and blocks follow each other without gaps: the flag at 1244 announces the 16-byte
    // split block at 1248, and the flag at 1264 the 660 bytes at 1268.
    EXPECT_EQ(ReadInt32(record_.data(), 1244), 1);
    EXPECT_EQ(ReadInt32(record_.data(), 1252), 3);
    EXPECT_EQ(ReadInt32(record_.data(), 1256), 1);
    EXPECT_EQ(ReadInt32(record_.data(), 1264), 1);
    EXPECT_EQ(std::memcmp(record_.data() + 1268, recorder_.blocks["state 17"].data(), 660), 0);
    // With channels of both kinds, the flag at 1928 is 0 and the one at 14220 is 1, and a save
    // sends both command 3 and the stream tables. Without a split the two values are swapped and
    // command 3 goes out alone.
    EXPECT_EQ(ReadInt32(record_.data(), 1928), 0);
    EXPECT_EQ(std::memcmp(record_.data() + 1932, recorder_.blocks["config 3"].data(), 12288), 0);
    EXPECT_EQ(ReadInt32(record_.data(), 14220), 1);
    EXPECT_EQ(std::memcmp(record_.data() + 14224, recorder_.blocks["caps 0"].data(), 20748), 0);
    EXPECT_EQ(std::memcmp(record_.data() + 34972, recorder_.blocks["caps 1"].data(), 20748), 0);
    EXPECT_EQ(std::memcmp(record_.data() + 55720, recorder_.blocks["encode 0"].data(), 1164), 0);
    EXPECT_EQ(std::memcmp(record_.data() + 56884, recorder_.blocks["encode 1"].data(), 1164), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(record_.data() + 58048), "QX_NVR_3000");
    EXPECT_EQ(std::memcmp(record_.data() + 58080, recorder_.blocks["channel 3"].data() + 16, 8), 0);
    // The state words take 32 slots of 8 bytes from 58080 to the end at 58336. One table channel
    // fills the first slot, and the other 31 must be zero.
    for (size_t i = 58088; i < 58336; ++i)
        ASSERT_EQ(record_[i], 0) << i;

    // A reload flag of 0 serves the cache without asking the recorder.
    // The failure armed here is still armed at the reload, so the cached read made no call.
    QXSIM_FailNext("QXNET_GetChannelEncode", QXNET_ERR_TIMEOUT);
    std::vector<uint8_t> again(58336, 0);
    ASSERT_EQ(device_->get_encode_config(again.data(), 0), 1);
    EXPECT_EQ(again, record_);
    // The reload's failed main stream table fails the read: zeros in its place would reach the
    // recorder at the next save.
    EXPECT_EQ(device_->get_encode_config(again.data(), 1), 0);
}

// Either format failing to read fails the whole read, so no page shows (and saves) zeros for
// settings the recorder has.
TEST_F(EncodeTest, AFailedReadOfEitherFormatFailsTheRead)
{
    Load(nullptr);
    std::vector<uint8_t> again(58336, 0);
    for (const char* call : {"QXNET_GetDevConfig", "QXNET_GetChannelEncode"}) {
        QXSIM_FailNext(call, QXNET_ERR_TIMEOUT);
        EXPECT_EQ(device_->get_encode_config(again.data(), 1), 0) << call;
    }
    // The armed failures are used up by now, so a plain reload must succeed and give the first
    // record again; a failed read leaves nothing behind that spoils the next.
    ASSERT_EQ(device_->get_encode_config(again.data(), 1), 1);
    EXPECT_EQ(again, record_);
}

TEST_F(EncodeTest, MissingChannelSplitMeansTheChannelRecordFormatOnly)
{
    Load([](Blocks& blocks) { blocks.erase("split"); });
    EXPECT_EQ(ReadInt32(record_.data(), 1244), 0);
    EXPECT_EQ(ReadInt32(record_.data(), 1928), 1);
    EXPECT_EQ(ReadInt32(record_.data(), 14220), 0);
    // This range of 43824 bytes is both capability tables and both stream tables, 2 * 20748 + 2 *
    // 1164. It ends where the model text begins.
    for (size_t i = 14224; i < 58048; ++i)
        ASSERT_EQ(record_[i], 0) << i;
    EncodeDlg page(nullptr, 3, false);
    Show(page);
    QXSIM_ClearCallLog();
    std::vector<uint8_t> out(58336);
    ASSERT_EQ(page.get_config_data(out.data(), static_cast<int>(out.size())), 1);
    ASSERT_EQ(device_->set_encode_config(out.data()), 1);
    const std::string log = CallLog();
    EXPECT_EQ(log.find("SetChannelEncode"), std::string::npos) << log.substr(0, 200);
    // The stored values all fit what the page offers for channel 0, so showing and saving without
    // an edit must return the block byte for byte.
    ExpectSent("SetDevConfig command=3 ", recorder_.blocks["config 3"], "record format");
}

TEST_F(EncodeTest, SaveWithNeitherFormatFailsWithoutACall)
{
    Load(nullptr);
    // Clearing both format flags leaves the save nothing to send. It has to report failure instead
    // of a success that reached no recorder.
    Put32(record_, 1928, 0);
    Put32(record_, 14220, 0);
    QXSIM_ClearCallLog();
    EXPECT_EQ(device_->set_encode_config(record_.data()), 0);
    EXPECT_EQ(device_->get_result(1), 1);
    EXPECT_TRUE(CallLog().empty()) << CallLog();
}

TEST_F(EncodeTest, UnsavedPageSendsNothing)
{
    Load(nullptr);
    QXSIM_ClearCallLog();
    EncodeDlg page(nullptr, 3, false);
    Show(page);
    // The edit enters the page's own copy when the channel is left. Neither that, nor passing over
    // the table channel, nor the two refused get_config_data calls below may send anything.
    page.qualityBox(EncodeDlg::MainColumn)->setCurrentIndex(0);
    ShowChannel(page, 3);
    ShowChannel(page, 1);
    std::vector<uint8_t> out(100);
    // A buffer of another size and a null buffer are both refused with 0.
    EXPECT_EQ(page.get_config_data(out.data(), 100), 0);
    EXPECT_EQ(page.get_config_data(nullptr, 58336), 0);
    const std::string log = CallLog();
    EXPECT_EQ(log.find("SetDevConfig"), std::string::npos) << log;
    EXPECT_EQ(log.find("SetChannelEncode"), std::string::npos) << log;
}

TEST_F(EncodeTest, ShowsARecordChannelWithinItsLimitsAndATableChannelFromItsLists)
{
    Load(nullptr);
    EncodeDlg page(nullptr, 3, false);
    Show(page);
    EXPECT_EQ(page.channelBox()->count(), 4);
    EXPECT_TRUE(page.extraStreamFlag());
    EXPECT_EQ(Items(page.codecBox()), QStringList({"H264", "H265"}));
    EXPECT_EQ(page.codecBox()->currentText(), "H264");
    // The word at 12 of "state 17" is a mask of extra streams: its value 2 lists Minor Stream1 and
    // sets the extra stream flag, while 4 lists Minor Stream2 and leaves the flag clear.
    EXPECT_EQ(Items(page.extraSelector()), QStringList({"Minor Stream1"}));
    // The list follows the resolution index (0, 3, 4, 17), not the picture size, so 720p comes
    // last. Tests pick entries with findData for that reason.
    EXPECT_EQ(Items(page.resolutionBox(EncodeDlg::MainColumn)),
              QStringList({"D1(704*576)", "CIF(352*288)", "QCIF(176*144)", "720p(1280*720)"}));
    EXPECT_EQ(page.resolutionBox(EncodeDlg::MainColumn)->currentText(), "CIF(352*288)");
    EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->count(), 25);
    EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->currentText(), "25");
    EXPECT_EQ(page.rateControlBox(EncodeDlg::MainColumn)->currentText(), "VBR");
    EXPECT_TRUE(page.qualityBox(EncodeDlg::MainColumn)->isEnabled());
    // In a channel record the quality byte is the box index plus 1: the stored 4 shows as the
    // fourth entry, and index 0 is stored as 1.
    EXPECT_EQ(page.qualityBox(EncodeDlg::MainColumn)->currentText(), "Normal");
    EXPECT_TRUE(page.audioBox(EncodeDlg::MainColumn)->isChecked());
    // CIF at 25 frames: 192 to 1024 kb/s, then Custom.
    EXPECT_EQ(Items(page.bitRateBox(EncodeDlg::MainColumn)),
              QStringList({"192", "224", "256", "320", "384", "448", "512", "640", "768", "896", "1024", "Custom"}));
    EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->currentText(), "1024");
    EXPECT_FALSE(page.customEditor(EncodeDlg::MainColumn)->isEnabled());
    EXPECT_EQ(Items(page.resolutionBox(EncodeDlg::ExtraColumn)), QStringList({"CIF(352*288)", "QCIF(176*144)"}));
    EXPECT_EQ(page.resolutionBox(EncodeDlg::ExtraColumn)->currentText(), "QCIF(176*144)");
    EXPECT_FALSE(page.qualityBox(EncodeDlg::ExtraColumn)->isEnabled()) << "CBR";
    EXPECT_EQ(page.bitRateBox(EncodeDlg::ExtraColumn)->itemText(0), "48");
    EXPECT_EQ(page.bitRateBox(EncodeDlg::ExtraColumn)->currentText(), "256");

    // Channel 4 (index 3) is a table channel.
    ShowChannel(page, 3);
    EXPECT_EQ(Items(page.codecBox()), QStringList({"H264", "H265"}));
    EXPECT_EQ(page.codecBox()->currentText(), "H264");
    // The capability list is shown entry by entry: 1080p appears once for H264 and once for H265,
    // neither merged nor filtered by the chosen codec.
    EXPECT_EQ(Items(page.resolutionBox(EncodeDlg::MainColumn)), QStringList({"1080p", "720p", "1080p"}));
    EXPECT_EQ(page.resolutionBox(EncodeDlg::MainColumn)->currentText(), "1080p");
    EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->count(), 25);
    EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->currentText(), "20");
    // Table channels number quality differently: 2 is "Normal" here, whereas a channel record
    // stores 4 for the same text.
    EXPECT_EQ(page.qualityBox(EncodeDlg::MainColumn)->currentText(), "Normal");
    // Custom is the last item, so count - 2 is the highest listed rate, here the 4096 from the
    // capability entry for H264 at 1080p.
    EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->itemText(page.bitRateBox(EncodeDlg::MainColumn)->count() - 2),
              "4096");
    EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->currentText(), "2048");
    // The page itself is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo asks whether the box would appear if the page were shown.
    EXPECT_FALSE(page.audioBox(EncodeDlg::MainColumn)->isVisibleTo(&page));
    EXPECT_EQ(Items(page.resolutionBox(EncodeDlg::ExtraColumn)), QStringList({"D1", "CIF"}));
    EXPECT_EQ(page.frameRateBox(EncodeDlg::ExtraColumn)->currentText(), "15");
    EXPECT_EQ(page.bitRateBox(EncodeDlg::ExtraColumn)->currentText(), "512");

    // Back on a record channel the classic codec list returns.
    ShowChannel(page, 2);
    EXPECT_EQ(Items(page.codecBox()), QStringList({"H264", "H265"}));
    // Both kinds of channel list the same codec texts, so the item data is what proves the switch
    // back: 7 is H264 in the numbering of the channel records.
    EXPECT_EQ(page.codecBox()->currentData().toInt(), 7);
}

TEST_F(EncodeTest, EditsReachTheRecorderAndNothingElseChanges)
{
    const EncodeCase cases[] = {
        {"RA_VAR_6116 offers D1 on the first two channels only; D1 chosen on channel 2",
         [](Blocks& b) {
             // The name is written without a terminator, so the zeros set first are what end it.
             std::memset(b["state 20"].data(), 0, 32);
             std::memcpy(b["state 20"].data(), "RA_VAR_6116", 11);
         },
         [](EncodeDlg& page) {
             for (int c : {0, 1, 2}) {
                 // Channel 2 is visited although it lacks D1. Looking at it must not alter its
                 // stored CIF, which the comparison after the save confirms.
                 ShowChannel(page, c);
                 EXPECT_EQ(page.resolutionBox(EncodeDlg::MainColumn)->findData(0) >= 0, c < 2) << c;
             }
             ShowChannel(page, 1);
             QComboBox* box = page.resolutionBox(EncodeDlg::MainColumn);
             box->setCurrentIndex(box->findData(0));
             // D1 at 25 frames: its bit-rate list starts at 384.
             ASSERT_TRUE(WaitUntil([&] { return page.bitRateBox(EncodeDlg::MainColumn)->itemText(0) == "384"; }));
         },
         [](Blocks& b) { b["config 3"][MainAt(1) + 4] = 0; }},
        {"Custom bit rates: a record channel keeps the typed number, a table channel is held at its highest",
         [](Blocks& b) {
             // 700 lies between the list entries 640 and 768, so the box has to show Custom with
             // the number in the editor.
             Put16(b["config 3"], MainAt(0) + 6, 700);
             // 140 + 4 + 16 is the bit-rate limit of the first list entry, after the count word
             // and four fields. 3048 is no standard rate: the list stops at 2048, but a custom
             // number may go up to 3048.
             Put32(b["caps 0"], 140 + 4 + 16, 2048 + 1000); // 1080p of the table channel: up to 3048
         },
         [](EncodeDlg& page) {
             EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->currentText(), "Custom");
             ASSERT_TRUE(WaitUntil([&] { return page.customEditor(EncodeDlg::MainColumn)->text() == "700"; }));
             EXPECT_TRUE(page.customEditor(EncodeDlg::MainColumn)->isEnabled());
             // The typed number is stored when the next line leaves the channel. The 99999 further
             // down has no channel switch after it and is taken, limited to 3048, when the page is
             // read back.
             page.customEditor(EncodeDlg::MainColumn)->setText("900");
             ShowChannel(page, 3);
             QComboBox* rates = page.bitRateBox(EncodeDlg::MainColumn);
             EXPECT_EQ(rates->itemText(rates->count() - 2), "2048");
             rates->setCurrentIndex(rates->count() - 1);
             ASSERT_TRUE(WaitUntil([&] { return page.customEditor(EncodeDlg::MainColumn)->isEnabled(); }));
             EXPECT_EQ(page.customEditor(EncodeDlg::MainColumn)->text(), "2048");
             page.customEditor(EncodeDlg::MainColumn)->setText("99999");
         },
         [](Blocks& b) {
             Put16(b["config 3"], MainAt(0) + 6, 900);
             Put32(b["encode 0"], EntryAt(0) + 28, 3048);
         }},
        {"Frame rate 60: the table channel offers 25 and stores it; a record channel takes its last rate",
         [](Blocks& b) {
             // 60 is above the 25 frames that either channel offers. Showing each channel is
             // enough to replace the stored value, without any edit.
             Put32(b["encode 0"], EntryAt(0) + 12, 60);
             b["config 3"][MainAt(2) + 2] = 60;
         },
         [](EncodeDlg& page) {
             ShowChannel(page, 2);
             EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->currentText(), "25");
             ShowChannel(page, 3);
             EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->currentText(), "25");
         },
         [](Blocks& b) {
             Put32(b["encode 0"], EntryAt(0) + 12, 25);
             b["config 3"][MainAt(2) + 2] = 25;
         }},
        {"A locked table channel stores nothing, whatever its boxes show",
         [](Blocks& b) { Put32(b["encode 0"], 12, 0x5A5A); },
         [](EncodeDlg& page) {
             ShowChannel(page, 3);
             EXPECT_FALSE(page.resolutionBox(EncodeDlg::MainColumn)->isEnabled());
             EXPECT_TRUE(page.frameRateBox(EncodeDlg::ExtraColumn)->isEnabled());
             page.frameRateBox(EncodeDlg::ExtraColumn)->setCurrentIndex(2);
             page.qualityBox(EncodeDlg::ExtraColumn)->setCurrentIndex(0);
             // Leaving and re-entering the channel gives the page an occasion to store the boxes,
             // which it must pass up.
             ShowChannel(page, 0);
             ShowChannel(page, 3);
         },
         nullptr},
        {"A table channel whose state word forbids editing stores nothing",
         [](Blocks& b) {
             const int64_t word = 0x10000; // 0x10 missing
             std::memcpy(b["channel 3"].data() + 16, &word, 8);
         },
         [](EncodeDlg& page) {
             ShowChannel(page, 3);
             EXPECT_FALSE(page.codecBox()->isEnabled());
             EXPECT_FALSE(page.bitRateBox(EncodeDlg::ExtraColumn)->isEnabled());
             // setCurrentIndex works on a disabled box, so the changed boxes alone do not show
             // that the page refuses the edit; the saved tables do.
             page.qualityBox(EncodeDlg::MainColumn)->setCurrentIndex(0);
             page.frameRateBox(EncodeDlg::ExtraColumn)->setCurrentIndex(0);
             ShowChannel(page, 2);
         },
         nullptr},
        {"Extra stream flag X set: the extra quality and rate control are stored",
         nullptr,
         [](EncodeDlg& page) {
             EXPECT_TRUE(page.extraStreamFlag());
             page.qualityBox(EncodeDlg::ExtraColumn)->setCurrentIndex(0);
             page.rateControlBox(EncodeDlg::ExtraColumn)->setCurrentIndex(1);
         },
         [](Blocks& b) {
             b["config 3"][ExtraAt(0) + 5] = 1;
             b["config 3"][ExtraAt(0) + 1] = 1;
         }},
        {"Extra stream flag X clear: the extra boxes are off and their edits are not stored",
         [](Blocks& b) { Put32(b["state 17"], 12, 4); },
         [](EncodeDlg& page) {
             EXPECT_FALSE(page.extraStreamFlag());
             EXPECT_EQ(Items(page.extraSelector()), QStringList({"Minor Stream2"}));
             EXPECT_FALSE(page.qualityBox(EncodeDlg::ExtraColumn)->isEnabled());
             page.qualityBox(EncodeDlg::ExtraColumn)->setCurrentIndex(0);
             // An edit of the main stream on the same channel shows that the channel is stored and
             // just its extra part is held back. Index 5 is stored as 6.
             page.qualityBox(EncodeDlg::MainColumn)->setCurrentIndex(5);
             ShowChannel(page, 1);
         },
         [](Blocks& b) { b["config 3"][MainAt(0) + 5] = 6; }},
        {"Mode 1, X clear: a larger resolution goes to the whole group and lowers its frame rates to the share",
         [](Blocks& b) {
             Put32(b["state 17"], 12, 0);
             // The capacity is counted in pixels per second: 101376 is 352 * 288, so the group can
             // carry four CIF channels at 25 frames, 10137600 in all.
             Put32(b["state 17"], 148, 4 * 101376 * 25);
             Put16(b["state 17"], 154, 1);
         },
         [](EncodeDlg& page) {
             QComboBox* box = page.resolutionBox(EncodeDlg::MainColumn);
             box->setCurrentIndex(box->findData(17));
             // 720p at 2 frames: from 320 kb/s.
             ASSERT_TRUE(WaitUntil([&] { return page.bitRateBox(EncodeDlg::MainColumn)->itemText(0) == "320"; }));
         },
         [](Blocks& b) {
             // 4 x 101376 x 25 / 921600 / 4 = 2 frames per channel.
             for (int k = 0; k < 4; ++k) {
                 // The division drops the remainder: 10137600 / 921600 = 11, and 11 / 4 gives 2.
                 // All four channels belong to the group, so k = 3 changes in command 3 as well,
                 // although its encoding is held in the stream tables. The bit rate of 1024 stays,
                 // as 720p at 2 frames still offers it.
                 b["config 3"][MainAt(k) + 4] = 17;
                 b["config 3"][MainAt(k) + 2] = 2;
             }
         }},
        {"Strict: an extra stream above its main is lowered to it, frame rates end at the resolution's limit",
         [](Blocks& b) {
             // Byte 564 turns the strict rules on. It directly follows the 32 frame-rate limits,
             // one byte for each resolution index from 532 on.
             b["state 17"][564] = 1;
             b["state 17"][532 + 3] = 15; // CIF: at most 15 frames
             b["config 3"][ExtraAt(1) + 4] = 0;  // D1 above the CIF main
         },
         [](EncodeDlg& page) {
             EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->count(), 15);
             EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->currentText(), "15");
             // CIF at 15 frames: 128 to 768 kb/s; the stored 1024 chooses 768.
             EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->itemText(0), "128");
             EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->currentText(), "768");
         },
         [](Blocks& b) {
             // Channel 1 is not opened in this case, yet its extra stream is lowered, so that rule
             // covers channels that are not shown. The frame-rate limit differs: channels 1 and 2
             // are CIF at 25 frames too and keep their values, and just the shown channel 0 drops
             // to 15 frames and 768 kb/s.
             b["config 3"][ExtraAt(1) + 4] = 3;
             b["config 3"][MainAt(0) + 2] = 15;
             Put16(b["config 3"], MainAt(0) + 6, 768);
         }},
        {"A main resolution index above 31 selects no frame-rate limit and no extra mask",
         [](Blocks& b) {
             b["state 17"][564] = 1;
             // 532 + 40 = 572 is still inside the block, so a wrong read would not crash but give
             // a limit of 5. The count of 25 below rules that out.
             b["state 17"][532 + 40] = 5; // past the limit table: must not be read as one
             b["config 3"][MainAt(0) + 4] = 40;
         },
         [](EncodeDlg& page) {
             EXPECT_EQ(page.frameRateBox(EncodeDlg::MainColumn)->count(), 25);
             // The masks of extra resolutions also have 32 entries, so index 40 has none and the
             // box stays empty and disabled.
             EXPECT_EQ(page.resolutionBox(EncodeDlg::ExtraColumn)->count(), 0);
             EXPECT_FALSE(page.resolutionBox(EncodeDlg::ExtraColumn)->isEnabled());
             // One pixel per frame has no bit-rate entry: Custom keeps the stored number.
             EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->count(), 1);
         },
         [](Blocks& b) {
             // Strict: the extra (QCIF) is larger than a one-pixel main and is lowered to it.
             b["config 3"][ExtraAt(0) + 4] = 40;
         }},
        {"Table channel: codec, main and extra sizes chosen from the capability lists",
         nullptr,
         [](EncodeDlg& page) {
             ShowChannel(page, 3);
             page.codecBox()->setCurrentIndex(page.codecBox()->findText("H265"));
             QComboBox* main = page.resolutionBox(EncodeDlg::MainColumn);
             // The 720p entry in the list is an H264 one, but the codec and the size are stored
             // independently, so H265 with 1280 * 720 is what goes out.
             main->setCurrentIndex(main->findText("720p"));
             QComboBox* extra = page.resolutionBox(EncodeDlg::ExtraColumn);
             extra->setCurrentIndex(extra->findText("CIF"));
             // CIF of the extra stream allows 512 kb/s at most.
             ASSERT_TRUE(WaitUntil([&] {
                 QComboBox* rates = page.bitRateBox(EncodeDlg::ExtraColumn);
                 return rates->count() > 1 && rates->itemText(rates->count() - 2) == "512";
             }));
             EXPECT_EQ(page.bitRateBox(EncodeDlg::ExtraColumn)->currentText(), "512");
             // Leaving the channel stores its boxes. The save then runs with a record channel on
             // screen and must still send the edits of the table channel.
             ShowChannel(page, 0);
         },
         [](Blocks& b) {
             Put32(b["encode 0"], EntryAt(0), 4);
             Put32(b["encode 0"], EntryAt(0) + 4, 1280);
             Put32(b["encode 0"], EntryAt(0) + 8, 720);
             // The page has one codec box for both streams, so the choice is written to the extra
             // table too.
             Put32(b["encode 1"], EntryAt(0), 4);
             Put32(b["encode 1"], EntryAt(0) + 4, 352);
             Put32(b["encode 1"], EntryAt(0) + 8, 288);
         }},
        {"Record channel: a lower main frame rate narrows the bit rates; a larger extra size is stored",
         nullptr,
         [](EncodeDlg& page) {
             QComboBox* fps = page.frameRateBox(EncodeDlg::MainColumn);
             // findData looks the rate up by value, which does not depend on where the list
             // starts.
             fps->setCurrentIndex(fps->findData(10));
             // CIF at 10 frames: 96 to 512 kb/s; the stored 1024 chooses 512.
             ASSERT_TRUE(WaitUntil([&] { return page.bitRateBox(EncodeDlg::MainColumn)->currentText() == "512"; }));
             EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->itemText(0), "96");
             QComboBox* extra = page.resolutionBox(EncodeDlg::ExtraColumn);
             extra->setCurrentIndex(extra->findData(3));
             // CIF at 25 frames for the extra stream: from 192 kb/s; the stored 256 stays.
             ASSERT_TRUE(WaitUntil([&] { return page.bitRateBox(EncodeDlg::ExtraColumn)->itemText(0) == "192"; }));
             EXPECT_EQ(page.bitRateBox(EncodeDlg::ExtraColumn)->currentText(), "256");
         },
         [](Blocks& b) {
             b["config 3"][MainAt(0) + 2] = 10;
             Put16(b["config 3"], MainAt(0) + 6, 512);
             b["config 3"][ExtraAt(0) + 4] = 3;
         }},
        {"Mode 1 with an empty group: the resolution changes, no share is computed",
         [](Blocks& b) {
             Put32(b["state 17"], 12, 0);
             Put32(b["state 17"], 148, 1000000);
             // With no channels in the group, the share of the capacity would be a division by
             // zero. The resolution is applied to the shown channel alone and its frame rate stays
             // at 25.
             Put16(b["state 17"], 152, 0);
             Put16(b["state 17"], 154, 1);
         },
         [](EncodeDlg& page) {
             QComboBox* box = page.resolutionBox(EncodeDlg::MainColumn);
             // If 720p were not offered, findData would give -1 and setCurrentIndex would clear
             // the box; stopping here gives a clearer failure than the wait below.
             ASSERT_GE(box->findData(17), 0);
             box->setCurrentIndex(box->findData(17));
             // 720p at 25 frames: from 1792 kb/s, so the stored 1024 is raised to the list's first entry.
             ASSERT_TRUE(WaitUntil([&] { return page.bitRateBox(EncodeDlg::MainColumn)->itemText(0) == "1792"; }));
             EXPECT_EQ(page.bitRateBox(EncodeDlg::MainColumn)->currentText(), "1792");
         },
         [](Blocks& b) {
             b["config 3"][MainAt(0) + 4] = 17;
             Put16(b["config 3"], MainAt(0) + 6, 1792);
         }},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimRecorder fresh;
        // Starts each case from the simulator's initial blocks, so the changes made by one setup
        // do not reach the next case.
        recorder_.blocks = fresh.blocks;
        Load(c.setup);
        // An ASSERT inside Load ends just Load, so the loop must check for it before it uses the
        // record.
        if (::testing::Test::HasFatalFailure())
            return;
        EncodeDlg page(nullptr, 3, false);
        Show(page);
        c.edit(page);
        if (::testing::Test::HasFatalFailure()) {
            IVSDevice::release();
            return;
        }
        Flush();
        // Empties the log so that ExpectSent finds the payloads of this save and no earlier ones.
        QXSIM_ClearCallLog();
        std::vector<uint8_t> out(58336);
        ASSERT_EQ(page.get_config_data(out.data(), static_cast<int>(out.size())), 1);
        ASSERT_EQ(device_->set_encode_config(out.data()), 1);
        // The expectation starts from the blocks as the case's setup left them. It is a copy, so
        // expect can change it without altering what the recorder holds.
        Blocks expected = recorder_.blocks;
        if (c.expect)
            c.expect(expected);
        // All three blocks are compared in each case, so a case that edits one format also proves
        // the other untouched.
        ExpectSent("SetChannelEncode stream=0 ", expected["encode 0"], c.name);
        ExpectSent("SetChannelEncode stream=1 ", expected["encode 1"], c.name);
        ExpectSent("SetDevConfig command=3 ", expected["config 3"], c.name);
        IVSDevice::release();
    }
}

TEST_F(EncodeTest, InputSignalsNarrowTheMainResolutions)
{
    // Resolutions with more pixels than the input signal are dropped: VGA has 307200, D1 405504,
    // so D1 goes while CIF stays. The second model also loses CIF under the two HD signals but
    // keeps it under VGA.
    const struct {
        const char* model;
        QStringList channel[3]; // input signals 720p, 1080p, VGA (fewer pixels than D1 under them)
    } cases[] = {
        {"QX_NVR_3000",
         {{"D1(704*576)", "CIF(352*288)", "QCIF(176*144)", "720p(1280*720)"},
          {"D1(704*576)", "CIF(352*288)", "QCIF(176*144)", "720p(1280*720)", "1080p(1920*1080)"},
          {"CIF(352*288)", "QCIF(176*144)"}}},
        {"QX_DVR_6104",
         {{"D1(704*576)", "QCIF(176*144)", "720p(1280*720)"},
          {"D1(704*576)", "QCIF(176*144)", "720p(1280*720)", "1080p(1920*1080)"},
          {"CIF(352*288)", "QCIF(176*144)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SimRecorder fresh;
        recorder_.blocks = fresh.blocks;
        Load([&c](Blocks& b) {
            // With "CHANNEL" in place of "NONE" the device asks for the input signals, which the
            // flag at 848 of the record then confirms.
            SimRecorder::PutText(b["attr"], 36, 32, "CHANNEL");
            Put32(b["attr"], 548, 0x200);
            // 392 bytes are 8 bytes and 32 entries of 12. The signal's resolution index is at +4
            // of an entry, so channel 1's is at 8 + 12 + 4 = 24.
            std::vector<uint8_t> input(392, 0);
            Put32(input, 8 + 4, 17);
            Put32(input, 8 + 12 + 4, 18);
            Put32(input, 8 + 24 + 4, 5);
            b["input"] = input;
            Put32(b["state 17"], 4, (1 << 0) | (1 << 3) | (1 << 4) | (1 << 17) | (1 << 18));
            std::memset(b["state 20"].data(), 0, 32);
            std::memcpy(b["state 20"].data(), c.model, std::strlen(c.model));
        });
        if (HasFatalFailure())
            return;
        EXPECT_EQ(ReadInt32(record_.data(), 848), 1);
        EXPECT_EQ(ReadInt32(record_.data(), 852 + 8 + 12 + 4), 18);
        EncodeDlg page(nullptr, 3, false);
        Show(page);
        // Stops before channel 3, a table channel, whose sizes come from its capability list.
        for (int channel = 0; channel < 3; ++channel) {
            ShowChannel(page, channel);
            EXPECT_EQ(Items(page.resolutionBox(EncodeDlg::MainColumn)), c.channel[channel]) << channel;
        }
        IVSDevice::release();
    }
}

TEST_F(EncodeTest, NewRecordShowsChannelOneAndDropsUnsavedEdits)
{
    Load(nullptr);
    EncodeDlg page(nullptr, 3, false);
    Show(page);
    ShowChannel(page, 2);
    page.qualityBox(EncodeDlg::MainColumn)->setCurrentIndex(0);
    ShowChannel(page, 1); // channel 3's quality "Worst" enters the page's copy
    // The same record is set again while channel index 1 is on screen, so the wait for channel 0
    // cannot be met by the old state.
    page.set_config_data(record_.data(), static_cast<int>(record_.size()));
    ASSERT_TRUE(WaitUntil([&] { return page.currentChannel() == 0; }));
    Flush();
    QXSIM_ClearCallLog();
    std::vector<uint8_t> out(58336);
    ASSERT_EQ(page.get_config_data(out.data(), static_cast<int>(out.size())), 1);
    // The unlimited group's capacity is the only change: -1 stands as 2147483647.
    std::vector<uint8_t> expected = record_;
    Put32(expected, 1268 + 148, 2147483647);
    // Compares the entire record, random bytes included, so an edit left over from before shows at
    // its offset.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(int(out[i]), int(expected[i])) << "byte " << i;
}

TEST_F(EncodeTest, TheEncodingRowsOpenTheEncodingPageAndItsSaveReachesTheRecorder)
{
    // This test does not use Load: the console makes its own connection, so the simulator just
    // needs its blocks in place before the console is built.
    AddEncodingBlocks(recorder_.blocks);
    recorder_.Load();
    IVSConsole console(kAddress, kPort, kUser, kPassword, nullptr);
    console.show();
    // The console counts as settled when it is not busy, the tree and the current page are enabled
    // again, and no request is outstanding (-1). Clicking or reading a page earlier would race
    // with the load.
    auto loaded = [&] {
        return !console.busy() && console.tree()->isEnabled() && console.currentPage()->isEnabled() &&
               console.request() == -1;
    };
    ASSERT_TRUE(WaitUntil(loaded));
    // The top-level row and its first child must both open the encoding page.
    for (const QModelIndex& row : {console.model()->index(2, 0), console.model()->index(0, 0, console.model()->index(2, 0))}) {
        console.tree_view_click(row);
        ASSERT_TRUE(WaitUntil(loaded));
        auto* page = qobject_cast<EncodeDlg*>(console.currentPage());
        ASSERT_NE(page, nullptr) << row.data(Qt::UserRole).toInt();
        ASSERT_TRUE(WaitUntil([&] { return page->currentChannel() == 0; }));
        EXPECT_EQ(page->resolutionBox(EncodeDlg::MainColumn)->currentText(), "CIF(352*288)");
        // Back to the version page between the two rows.
        console.tree_view_click(console.model()->index(0, 0));
        ASSERT_TRUE(WaitUntil(loaded));
    }
    console.tree_view_click(console.model()->index(2, 0));
    ASSERT_TRUE(WaitUntil(loaded));
    auto* page = qobject_cast<EncodeDlg*>(console.currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return page->currentChannel() == 0; }));
    page->qualityBox(EncodeDlg::MainColumn)->setCurrentIndex(1);
    console.save_config();
    // The save runs on after save_config returns, so the payloads are read once the console has
    // settled.
    ASSERT_TRUE(WaitUntil(loaded));
    std::vector<uint8_t> expected = recorder_.blocks["config 3"];
    // Index 1 in the quality box is stored as 2.
    expected[MainAt(0) + 5] = 2;
    ExpectSent("SetDevConfig command=3 ", expected, "console save");
    ExpectSent("SetChannelEncode stream=0 ", recorder_.blocks["encode 0"], "console save");
    console.close_dlg();
}

TEST_F(EncodeTest, AChannelCountAbove32Lists32Channels)
{
    Load(nullptr);
    // The channel records have room for 32 entries, so a count of 40 must not produce list items
    // that lead past them.
    Put32(record_, 4, 40);
    EncodeDlg page(nullptr, 3, false);
    Show(page);
    EXPECT_EQ(page.channelBox()->count(), 32);
    // Another size is ignored.
    Put32(record_, 4, 2);
    // The count is changed to 2 first, so a page that accepted the short buffer would list 2
    // channels instead of 32. The flush gives a queued refresh time to show itself.
    page.set_config_data(record_.data(), 1000);
    Flush();
    EXPECT_EQ(page.channelBox()->count(), 32);
}

TEST(EncodeNamesTable, ResolutionTextsAndTheirInverse)
{
    const struct {
        int width, height;
        const char* text;
    } named[] = {{176, 144, "QCIF"}, {352, 288, "CIF"},   {352, 576, "HD1"},  {704, 576, "D1"},
                 {1280, 720, "720p"}, {1920, 1080, "1080p"}, {2048, 1536, "3M"}, {2592, 1944, "5M"},
                 {4096, 2160, "8M"}, {4000, 3000, "12M"},  {640, 480, "640*480"}};
    // Checks both directions for each size. 640 by 480 has no short name and stands for the
    // fallback "width*height".
    for (const auto& n : named) {
        EXPECT_EQ(resolutionText(n.width, n.height), n.text);
        // -1 is no possible result, so a parse that writes nothing cannot pass.
        int w = -1, h = -1;
        parseResolutionText(n.text, &w, &h);
        EXPECT_EQ(w, n.width) << n.text;
        EXPECT_EQ(h, n.height) << n.text;
    }
    int w = 7, h = 9;
    // A text that is neither a known name nor contains "*" leaves both outputs as they were, so
    // callers must preset them.
    parseResolutionText("abc", &w, &h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);
    // With a "*" present both outputs are written, and a part that is not a number becomes 0.
    parseResolutionText("x*480", &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(codecName(3), "MJEPG");
    EXPECT_EQ(codecName(9), "UnKnown Type");
    // The second argument chooses the video standard: 1 gives D1 480 lines, where the PAL recorder
    // above shows 704*576.
    EXPECT_EQ(resolutionName(0, 1, false), "D1(704*480)");
    EXPECT_EQ(resolutionName(21, 0, true), "1024p(1280*1024)");
    // The literal is split because a hex escape takes as many hex digits as follow; joined, "1408"
    // would become part of \x97. The two bytes are the UTF-8 multiplication sign, used for this
    // index when the last argument is true.
    EXPECT_EQ(resolutionName(22, 0, true), QString::fromUtf8("1872\xC3\x97" "1408"));
    EXPECT_EQ(resolutionName(22, 0, false), "1872*1408");
    // Resolution indices end at 31, so 32 gives an empty text. An unknown codec is empty in the
    // classic names but "UnKnown Type" in codecName.
    EXPECT_TRUE(resolutionName(32, 0, false).isEmpty());
    EXPECT_TRUE(classicCodecName(9).isEmpty());
}

} // namespace

int main(int argc, char** argv)
{
    return RunTests(argc, argv);
}
