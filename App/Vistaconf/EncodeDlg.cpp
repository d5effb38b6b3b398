/*
 * Shows and edits the encoding settings of one channel at a time, working on a private copy of the
 * whole record. set_config_data fills the copy and selects the first channel; comboxChannelChanged
 * writes the channel being left back into it before showing the next; get_config_data writes back
 * the channel on screen and hands out the copy. Channels come in two kinds with separate paths:
 * record channels use StreamFormat, table channels use the stream tables and their capability
 * lists. Both share the same widgets, with current_ naming the channel these belong to, so storing
 * has to come before any refill.
 */
#include "EncodeDlg.h"

#include "EncodeNames.h"
#include "IVSDevice.h"
#include "PageRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vistaconf {

namespace {

// Frame-rate lists of a table channel come from the recorder's capability entries; a longer
// list than this is no help to anybody choosing a rate.
constexpr int kLongestRateList = 255;

// Zero must stay out of this list: item data 0 marks the Custom entry, which chosenBitRate
// recognises by it.
const int kBitRates[] = {32,   48,   60,   96,   128,  160,  192,  224,  256,  320,  384,  448,  512, 640,
                         768,  896,  1024, 1280, 1536, 1792, 2048, 3072, 4096, 5120, 6144, 7168, 8192, 12288};

const char* const kEditStyle = "QLineEdit{ border:1px solid #dce4eb; background:white; }";

// Selects the entry with this value; false (and no change) when none has it.
bool SelectValue(QComboBox* box, int value)
{
    const int at = box->findData(value);
    if (at < 0)
        return false;
    box->setCurrentIndex(at);
    return true;
}

} // namespace

EncodeDlg::EncodeDlg(QWidget* parent, int buttons, bool movable)
    : IVSDlg(parent, buttons, movable), record_(new EncodeData{})
{
    auto* grid = new QGridLayout();
    grid->setContentsMargins(80, 40, 100, 0);
    grid->setSpacing(20);
    const QString labels[] = {tr("Channel"), tr("Compression"), tr("Resolution"), tr("Frame Rate(FPS)"),
                              tr("Bit Rate Control"), tr("Quality"), tr("Audio"), tr("Bit Rate(Kb/S)")};
    for (int row = 0; row < 8; ++row)
        grid->addWidget(new QLabel(labels[row], this), row, 0);
    auto combo = [this] {
        auto* box = new QComboBox(this);
        box->setStyleSheet(kComboStyle);
        return box;
    };
    channel_ = combo();
    codec_ = combo();
    selector_ = combo();
    grid->addWidget(channel_, 0, 1);
    grid->addWidget(codec_, 1, 1);
    grid->addWidget(selector_, 1, 2);
    const QString qualities[] = {tr("Worst"), tr("Worse"), tr("Bad"), tr("Normal"), tr("Better"), tr("Best")};
    for (int c = 0; c < 2; ++c) {
        resolution_[c] = combo();
        fps_[c] = combo();
        rateControl_[c] = combo();
        quality_[c] = combo();
        bitRate_[c] = combo();
        audio_[c] = new QCheckBox(this);
        audio_[c]->setStyleSheet(kCheckStyle);
        custom_[c] = new QLineEdit(this);
        custom_[c]->setStyleSheet(kEditStyle);
        // The editor is off until the bit-rate slot finds Custom selected.
        custom_[c]->setEnabled(false);
        // Here index and value are the same number. storeChannelStream, showTableStream and
        // storeTableStreams rely on that and use the index directly.
        rateControl_[c]->addItem(tr("CBR"), 0);
        rateControl_[c]->addItem(tr("VBR"), 1);
        // The data is the record channels' quality, 1 worst to 6 best. Table streams count the
        // other way, 0 best to 5 worst, and convert by 5 - index.
        for (int q = 0; q < 6; ++q)
            quality_[c]->addItem(qualities[q], q + 1);
        grid->addWidget(resolution_[c], 2, 1 + c);
        grid->addWidget(fps_[c], 3, 1 + c);
        grid->addWidget(rateControl_[c], 4, 1 + c);
        grid->addWidget(quality_[c], 5, 1 + c);
        grid->addWidget(audio_[c], 6, 1 + c);
        auto* rate = new QHBoxLayout();
        rate->addWidget(bitRate_[c]);
        rate->addWidget(custom_[c]);
        grid->addLayout(rate, 7, 1 + c);
    }
    contentLayout()->addLayout(grid);

    // Queued slots run after the code that changed a box has finished, so they never see a
    // half-filled list. The index they receive may be out of date by then, so the slots that use
    // it to read a list check its range first. A QSignalBlocker still works, as it stops the
    // signal before anything is queued.
    auto queued = [this](QComboBox* box, void (EncodeDlg::*slot)(int)) {
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, slot, Qt::QueuedConnection);
    };
    queued(channel_, &EncodeDlg::comboxChannelChanged);
    queued(resolution_[MainColumn], &EncodeDlg::comboxResolutionChanged);
    queued(resolution_[ExtraColumn], &EncodeDlg::comboxSubResolutionChanged);
    queued(rateControl_[MainColumn], &EncodeDlg::comboxBitRateControlChanged);
    queued(rateControl_[ExtraColumn], &EncodeDlg::comboxSubBitRateControlChanged);
    queued(fps_[MainColumn], &EncodeDlg::comboxFpsChanged);
    queued(fps_[ExtraColumn], &EncodeDlg::comboxSubFpsChanged);
    queued(bitRate_[MainColumn], &EncodeDlg::comboxBitRateChanged);
    queued(bitRate_[ExtraColumn], &EncodeDlg::comboxSubBitRateChanged);
    connect(this, &EncodeDlg::showInfo, this, &EncodeDlg::ShowEncode);
}

// ---- the record ----------------------------------------------------------------------------

int EncodeDlg::channelCount() const
{
    // The arrays in the record hold 32 channels, so a count of 40 becomes 32 and a negative one
    // becomes 0.
    return std::max(0, std::min(record_->channelCount, 32));
}

int EncodeDlg::recordChannels() const
{
    return record_->split[1];
}

bool EncodeDlg::isTableChannel(int c) const
{
    // Table channels follow the record channels, and their table index is c - recordChannels():
    // with 16 record channels, channel 18 has table index 2.
    return record_->tableFormat != 0 && c >= recordChannels();
}

bool EncodeDlg::tableChannelEditable(int k) const
{
    if (k < 0 || k >= 32)
        return false;
    const int64_t word = record_->stateWords[k];
    // Both bits are needed: 0x10010 is editable, 0x10 is not. The value -1 has every bit set and
    // passes, while lower negative values are refused whatever their bits.
    return word >= -1 && (word & 0x10) != 0 && (word & 0x10000) != 0;
}

// Points into the record, so a write through it is an edit of the record. The index is not checked
// here; callers must keep c within 0 to 31.
StreamFormat* EncodeDlg::format(int c, Column column, int extraStream)
{
    ChannelEncode& channelRecord = record_->channels[c];
    return column == MainColumn ? &channelRecord.main : &channelRecord.extra[extraStream];
}

// Returns a copy. A change takes effect only when it is handed back through storeTableEntry.
StreamEncodeEntry EncodeDlg::tableEntry(Column column, int k)
{
    return record_->streamTables[column].entries[k];
}

void EncodeDlg::storeTableEntry(Column column, int k, const StreamEncodeEntry& entry)
{
    record_->streamTables[column].entries[k] = entry;
}

int32_t EncodeDlg::tableLocked(Column column, int k) const
{
    return record_->streamTables[column].locked[k];
}

StreamCapsChannel EncodeDlg::capsChannel(Column column, int k) const
{
    return record_->streamCaps[column].channels[k];
}

bool EncodeDlg::capsListMissing(Column column, int k) const
{
    return record_->streamCaps[column].noList[k] != 0;
}

// ---- showing a record ----------------------------------------------------------------------

void EncodeDlg::set_config_data(const void* data, int size)
{
    // The buffer is copied as raw bytes, so a size other than that of EncodeData is ignored and
    // the page keeps what it has.
    if (!data || size != kEncodeDataSize)
        return;
    std::memcpy(record_.get(), data, static_cast<size_t>(size));
    emit showInfo(0);
}

void EncodeDlg::ShowEncode(int)
{
    // This has to come first. It stops comboxChannelChanged from storing the widgets' old values
    // into the new record, and lets index 0 through even if channel 0 was already on show.
    current_ = -1;
    fillChannelAndCodecLists();
    channel_->setCurrentIndex(0);
}

void EncodeDlg::fillClassicCodecs()
{
    codec_->clear();
    const uint32_t mask = record_->caps.codecs;
    for (int bit = 0; bit < 12; ++bit) {
        const QString name = classicCodecName(bit);
        // A codec needs both its bit and a name to be listed. The bit number becomes the item
        // data, which storeChannelStream writes back as the codec.
        if ((mask & (1u << bit)) && !name.isEmpty())
            codec_->addItem(name, bit);
    }
    tableCodecsShown_ = false;
}

void EncodeDlg::fillChannelAndCodecLists()
{
    channel_->clear();
    // Captions count from 1 while indexes, and so current_, count from 0.
    for (int c = 1; c <= channelCount(); ++c)
        channel_->addItem(QString::number(c));
    fillClassicCodecs();
    selector_->clear();
    const uint32_t streams = record_->caps.extraStreams;
    if (streams & 2)
        selector_->addItem(tr("Minor Stream1"), 0);
    if (streams & 4)
        selector_->addItem(tr("Minor Stream2"), 1);
}

// Moves the page from one channel to another: store the old one, switch current_, show the new
// one. Refilling the channel box queues several calls; those with -1 or with the channel already
// on show end at the first test.
void EncodeDlg::comboxChannelChanged(int nSel)
{
    qDebug() << "EncodeDlg::comboxChannelChanged" << nSel;
    if (nSel < 0 || nSel == current_)
        return;
    // The widgets still hold the old channel's values here. Its kind decides the format they are
    // stored in, and the codec box may be refilled further down, so this cannot move below.
    if (current_ >= 0 && current_ < channelCount()) {
        if (isTableChannel(current_)) {
            storeTableStreams(current_);
        } else {
            storeChannelStream(current_, MainColumn);
            if (extra_)
                storeChannelStream(current_, ExtraColumn);
        }
    }
    current_ = nSel;
    if (nSel >= channelCount())
        return;
    if (isTableChannel(nSel)) {
        ShowNetData(nSel);
        return;
    }
    // A record channel never selects or stores a stream-table codec value.
    if (tableCodecsShown_)
        fillClassicCodecs();
    // Must be set before showMainStream, because fillMainStreamLists reads extra_ to decide
    // whether the size limit applies.
    extra_ = enableExtraStream();
    showMainStream(nSel);
    // Comes after showMainStream, which may correct the frame rate in the record; the bit-rate
    // range is worked out from that rate.
    ShowBitRate(nSel, MainColumn);
    if (extra_) {
        showExtraStream(nSel, 0);
        ShowBitRate(nSel, ExtraColumn);
    }
}

bool EncodeDlg::enableExtraStream()
{
    const bool x = (record_->caps.extraStreams & 2) != 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{selector_, resolution_[ExtraColumn], fps_[ExtraColumn],
                                                          rateControl_[ExtraColumn], quality_[ExtraColumn],
                                                          audio_[ExtraColumn], bitRate_[ExtraColumn]})
        widget->setEnabled(x);
    // A table channel shown before may have left the extra custom editor on; its bit-rate slot
    // turns it on again for a custom rate.
    if (!x)
        custom_[ExtraColumn]->setEnabled(false);
    return x;
}

// Lists the rates from 1 up to the maximum, or up to the resolution's own limit if that is lower
// and the limits apply: maximum 30 with limit 25 ends at 25. A standard other than 0 or 1 leaves
// the box empty. With its signals blocked, refilling the box does not write a rate into the
// record.
void EncodeDlg::fillFrameRates(QComboBox* box, int maximum, int resolution)
{
    const QSignalBlocker blocker(box);
    box->clear();
    const int32_t standard = record_->standard;
    if (standard != 0 && standard != 1)
        return;
    // A resolution index outside the table has no limit of its own.
    int limit = 0;
    if (record_->caps.strict != 0 && resolution >= 0 && resolution < 32)
        limit = record_->caps.frameRateLimits[resolution];
    for (int rate = 1; rate <= maximum; ++rate) {
        if (limit != 0 && rate > limit)
            break;
        box->addItem(QString::number(rate), rate);
    }
}

// Offers a resolution only if it passes every filter: the encoder's size limit, the recorder's
// mask, the model's rule for D1 and the size of the incoming signal. The frame rates are then
// listed for the resolution in the record, not for the one the box happens to show.
void EncodeDlg::fillMainStreamLists(int c)
{
    EncodeLimits l = limits();
    int first = 0;
    const ChannelGroup* group = l.findChannelGroup(c, &first);
    const uint16_t mode = group->mode;
    int largest = 0, rate = 0;
    l.computeStreamLimits(c, EncodeLimits::Main, &largest, &rate);

    QComboBox* box = resolution_[MainColumn];
    {
        const QSignalBlocker blocker(box);
        box->clear();
        uint32_t mask = record_->caps.mainResolutions;
        const bool input = l.hasInputSignalInfo();
        const int signal = ReadInt32(record_->input, static_cast<size_t>(encode::kInputEntries +
                                                                         encode::kInputEntrySize * c +
                                                                         encode::kInputResolution));
        // With signal information, indexes 17 and 18 are offered only to matching inputs: signal
        // 18 keeps both, signal 17 keeps only 17, any other loses both. The DVR61 family also
        // loses index 3 on signals 17 and 18.
        if (input) {
            auto drop = [&mask](int index) { mask &= ~(1u << index); };
            if (l.isDvr61Family()) {
                if (signal == 17) {
                    drop(3);
                    drop(18);
                } else if (signal == 18) {
                    drop(3);
                } else {
                    drop(17);
                    drop(18);
                }
            } else if (signal == 17) {
                drop(18);
            } else if (signal != 18) {
                drop(17);
                drop(18);
            }
        }
        // That model offers D1 on its first two channels only.
        const bool d1OnFirstTwo = FieldText(reinterpret_cast<const uint8_t*>(record_->model), sizeof record_->model) == "RA_VAR_6116";
        const int32_t standard = record_->standard;
        for (int r = 0; r < 32; ++r) {
            // The size limit is waived for a mode 1 group without an extra stream. There
            // resolutionChanged fits the choice to the capacity by lowering the group's frame
            // rates instead.
            if (!(extra_ == false && mode == 1) && l.pixelCount(r) > l.pixelCount(largest))
                continue;
            if (!(mask & (1u << r)))
                continue;
            if (r == 0 && d1OnFirstTwo && c > 1)
                continue;
            if (input && l.pixelCount(r) > l.pixelCount(signal))
                continue;
            box->addItem(resolutionName(r, standard, false), r);
        }
    }
    fillFrameRates(fps_[MainColumn], l.mainFrameRateMaximum(c, rate), format(c, MainColumn)->resolution);
}

void EncodeDlg::fillExtraStreamLists(int c, int s)
{
    EncodeLimits l = limits();
    int largest = 0, rate = 0;
    l.computeStreamLimits(c, EncodeLimits::Extra, &largest, &rate);
    // For these models a fixed maximum of 25 replaces the computed rate.
    if (l.isDvr61Family() || l.isTvrModel())
        rate = 25;
    QComboBox* box = resolution_[ExtraColumn];
    {
        const QSignalBlocker blocker(box);
        box->clear();
        const int mainResolution = format(c, MainColumn)->resolution;
        // The choice depends on the main stream's resolution. An index beyond the table gives an
        // empty mask and so an empty list, which showExtraStream then disables.
        const uint32_t mask = mainResolution < 32 ? record_->caps.extraResolutions[mainResolution] : 0u;
        const int32_t standard = record_->standard;
        for (int r = 0; r < 32; ++r)
            if (l.pixelCount(r) <= l.pixelCount(largest) && (mask & (1u << r)))
                box->addItem(resolutionName(r, standard, true), r);
        // The last entry is the fallback that stays selected when showExtraStream does not find
        // the record's own resolution in the list.
        if (box->count() > 0)
            box->setCurrentIndex(box->count() - 1);
    }
    fillFrameRates(fps_[ExtraColumn], rate, format(c, ExtraColumn, s)->resolution);
}

void EncodeDlg::showMainStream(int c)
{
    if (c < 0 || c >= channelCount())
        return;
    // The lists must be filled first, since the selections below search them for the record's
    // values.
    fillMainStreamLists(c);
    StreamFormat* main = format(c, MainColumn);
    // A table channel shown before may have left the main column disabled.
    for (QWidget* widget : std::initializer_list<QWidget*>{fps_[MainColumn], rateControl_[MainColumn],
                                                          bitRate_[MainColumn]})
        widget->setEnabled(true);
    if (c >= record_->audioInputs) {
        audio_[MainColumn]->hide();
    } else {
        audio_[MainColumn]->show();
        audio_[MainColumn]->setChecked(main->audioEnabled != 0);
    }
    SelectValue(rateControl_[MainColumn], main->rateControl);
    quality_[MainColumn]->setEnabled(main->rateControl != 0);
    {
        QComboBox* box = fps_[MainColumn];
        const QSignalBlocker blocker(box);
        // A rate that is not offered is replaced by the highest one listed, in the record as well:
        // 30 against a list ending at 25 becomes 25. An empty list leaves the record as it is.
        if (!SelectValue(box, main->frameRate) && box->count() > 0) {
            box->setCurrentIndex(box->count() - 1);
            main->frameRate = static_cast<uint8_t>(box->currentData().toInt());
        }
    }
    codec_->setEnabled(codec_->count() > 0);
    if (codec_->count() > 0)
        SelectValue(codec_, main->codec);
    QComboBox* resolution = resolution_[MainColumn];
    resolution->setEnabled(resolution->count() > 0);
    if (resolution->count() > 0) {
        const QSignalBlocker blocker(resolution);
        SelectValue(resolution, main->resolution);
    }
    // An unknown quality becomes 6, the best, and is written to the record so that it agrees with
    // the box.
    if (!SelectValue(quality_[MainColumn], main->quality)) {
        quality_[MainColumn]->setCurrentIndex(5);
        main->quality = 6;
    }
}

void EncodeDlg::showExtraStream(int c, int s)
{
    if (c < 0 || c >= channelCount() || s > 2)
        return;
    fillExtraStreamLists(c, s);
    StreamFormat* extra = format(c, ExtraColumn, s);
    if (c >= record_->audioInputs) {
        audio_[ExtraColumn]->hide();
    } else {
        audio_[ExtraColumn]->show();
        audio_[ExtraColumn]->setChecked(format(c, ExtraColumn)->audioEnabled != 0);
    }
    SelectValue(rateControl_[ExtraColumn], extra->rateControl);
    // Called directly because the box signals only a change of index. If the new channel has the
    // same mode as the last one no slot would run, and the quality box could keep a wrong state.
    comboxSubBitRateControlChanged(extra->rateControl);
    {
        QComboBox* box = fps_[ExtraColumn];
        const QSignalBlocker blocker(box);
        if (!SelectValue(box, extra->frameRate) && box->count() > 0) {
            box->setCurrentIndex(box->count() - 1);
            extra->frameRate = static_cast<uint8_t>(box->currentData().toInt());
        }
    }
    QComboBox* resolution = resolution_[ExtraColumn];
    resolution->setEnabled(resolution->count() > 0);
    if (resolution->count() > 0) {
        const QSignalBlocker blocker(resolution);
        SelectValue(resolution, extra->resolution);
    }
    QComboBox* quality = quality_[ExtraColumn];
    if (!SelectValue(quality, extra->quality)) {
        quality->setCurrentIndex(quality->count() - 1);
        extra->quality = static_cast<uint8_t>(quality->currentData().toInt());
    }
}

// Refills one bit-rate box with the standard rates between lowest and highest, both included,
// followed by Custom. If none of them equals selected, Custom is chosen, and the queued slot then
// puts the stored rate into the editor. The signals are left unblocked because that slot also
// switches the editor on and off.
void EncodeDlg::rebuildBitRates(Column column, int64_t lowest, int64_t highest, int64_t selected)
{
    QComboBox* box = bitRate_[column];
    box->clear();
    for (int rate : kBitRates)
        box->addItem(QString::number(rate), rate);
    box->addItem(tr("Custom"), 0);
    // Runs backwards so that a removal does not shift the entries still to be checked. It starts
    // at the entry before Custom, which is therefore never removed.
    for (int i = box->count() - 2; i >= 0; --i) {
        const int value = box->itemData(i).toInt();
        if (value > highest || value < lowest)
            box->removeItem(i);
    }
    int chosen = box->count() - 1;
    for (int i = 0; i < box->count() - 1; ++i)
        if (box->itemData(i).toInt() == selected) {
            chosen = i;
            break;
        }
    box->setCurrentIndex(chosen);
}

// Shows a record channel's bit rate within the range that its resolution and frame rate allow, and
// so has to run again whenever either of them changes.
void EncodeDlg::ShowBitRate(int c, Column column)
{
    qDebug() << "----EncodeDlg::ShowBitRate----" << c;
    if (c < 0 || c >= 32)
        return;
    const StreamFormat* stream = format(c, column);
    int64_t lowest = 0, highest = 0;
    limits().bitRateRange(stream->resolution, stream->frameRate, 2 * stream->frameRate, &lowest, &highest);
    if (column == MainColumn) {
        // Main streams have a ceiling on top of the computed range: 12288 for resolution index 18
        // and 8192 for the others.
        const int64_t cap = stream->resolution == 18 ? 12288 : 8192;
        highest = std::min(highest, cap);
    }
    int64_t selected = stream->bitRate;
    // Only the selection is clamped, not the record: with a highest rate of 8192, a stored 9000
    // selects 8192, and the record follows when the channel is stored.
    selected = std::min(std::max(selected, lowest), highest);
    rebuildBitRates(column, lowest, highest, selected);
}

// ---- table channels ------------------------------------------------------------------------

void EncodeDlg::setColumnEnabled(Column column, bool enabled)
{
    // This turns on the custom editor as well. The slot queued by rebuildBitRates switches it off
    // again unless Custom is selected.
    for (QWidget* widget : std::initializer_list<QWidget*>{resolution_[column], fps_[column], rateControl_[column],
                                                          quality_[column], bitRate_[column], custom_[column]})
        widget->setEnabled(enabled);
    (column == MainColumn ? static_cast<QWidget*>(codec_) : selector_)->setEnabled(enabled);
}

void EncodeDlg::setTableWidgetsEnabled(bool enabled)
{
    setColumnEnabled(MainColumn, enabled);
    setColumnEnabled(ExtraColumn, enabled);
}

void EncodeDlg::ShowNetData(int c)
{
    qDebug() << "EncodeDlg::ShowNetData----" << c;
    if (c < recordChannels())
        return;
    // Indexes of 32 and above count as not editable, so they return below before any table is
    // read.
    const int k = c - recordChannels();
    const bool editable = tableChannelEditable(k);
    setTableWidgetsEnabled(editable);
    // showTableStream adds to the main resolution box without clearing it, so it has to be empty
    // beforehand.
    resolution_[MainColumn]->clear();
    fps_[MainColumn]->clear();
    if (!editable)
        return;
    audio_[MainColumn]->hide();
    audio_[ExtraColumn]->hide();
    // Tells comboxChannelChanged to put the classic codecs back before it shows a record channel.
    tableCodecsShown_ = true;
    showTableStream(k, MainColumn);
    showTableStream(k, ExtraColumn);
}

// Shows one stream of table channel k from its table entry and its capability list.
void EncodeDlg::showTableStream(int k, Column column)
{
    const StreamCapsChannel caps = capsChannel(column, k);
    // The count comes from the recorder and is held to the 32 entries the array has.
    const int count = std::max(0, std::min(caps.count, 32));
    const StreamCapsEntry* offered = caps.entries;
    const StreamEncodeEntry entry = tableEntry(column, k);
    const int32_t codec = entry.codec;
    const bool locked = tableLocked(column, k) != 0;
    const bool noList = capsListMissing(column, k);
    QComboBox* resolution = resolution_[column];
    TableStream& stream = table_[column];

    if (column == MainColumn) {
        codec_->clear();
        if (!locked) {
            const QSignalBlocker blocker(resolution);
            for (int i = 0; i < count; ++i) {
                const int32_t own = offered[i].codec;
                // Each codec is listed once, at its first appearance. The comparison with the
                // previous entry is a shortcut for lists sorted by codec, and findData catches
                // repeats further apart.
                if ((i > 0 && own == offered[i - 1].codec) || codec_->findData(own) >= 0)
                    continue;
                codec_->addItem(codecName(own), own);
                for (int j = 0; j < count; ++j)
                    if (offered[j].codec == own)
                        resolution->addItem(resolutionText(offered[j].width, offered[j].height));
            }
        }
        setColumnEnabled(MainColumn, !locked);
        if (locked)
            return;
    } else {
        if (!locked) {
            selector_->clear();
            selector_->addItem(tr("Minor Stream1"), 0);
        }
        setColumnEnabled(ExtraColumn, !locked);
        const QSignalBlocker blocker(resolution);
        resolution->clear();
        if (locked)
            return;
        // Unlike the main column, this one lists only the sizes offered for the codec in the
        // stream's own entry.
        for (int i = 0; i < count; ++i)
            if (offered[i].codec == codec)
                resolution->addItem(resolutionText(offered[i].width, offered[i].height));
    }
    // Without a usable list the stream's present codec and size become the only choice, so the
    // page can still show them.
    if (count == 0 || noList) {
        const QSignalBlocker blocker(resolution);
        if (column == MainColumn) {
            codec_->clear();
            codec_->addItem(codecName(codec), codec);
        }
        resolution->clear();
        resolution->addItem(resolutionText(entry.width, entry.height));
    }
    if (column == MainColumn) {
        codecText_ = codecName(codec);
        // If the codec is not among those offered, findText gives -1 and nothing is selected;
        // storeTableStreams then keeps the codec in the entry.
        codec_->setCurrentIndex(codec_->findText(codecText_));
    }
    stream.resolution = resolutionText(entry.width, entry.height);

    int32_t control = entry.rateControl;
    if (control != 0 && control != 1)
        control = 0;
    rateControl_[column]->setCurrentIndex(control);
    quality_[column]->setEnabled(control != 0);
    // Turns the table's scale round: 0, the best, selects index 5, and 5 selects index 0. A value
    // outside 0 to 5 selects nothing and so is not overwritten when storing.
    quality_[column]->setCurrentIndex(5 - entry.quality);

    // These limits hold when the current size is not in the list; otherwise the first entry of
    // that size replaces them.
    stream.highestFrameRate = 30;
    stream.highestBitRate = 16384;
    for (int i = 0; i < count; ++i)
        if (resolutionText(offered[i].width, offered[i].height) == stream.resolution) {
            stream.highestFrameRate = offered[i].highestFrameRate;
            stream.highestBitRate = offered[i].highestBitRate;
            break;
        }
    {
        // Blocked because this selection is no choice by the user; the slot would work out the
        // limits and rebuild the bit rates a second time.
        const QSignalBlocker blocker(resolution);
        resolution->setCurrentIndex(resolution->findText(stream.resolution));
    }
    {
        QComboBox* box = fps_[column];
        const QSignalBlocker blocker(box);
        box->clear();
        const int highest = std::min(stream.highestFrameRate, kLongestRateList);
        for (int rate = 1; rate <= highest; ++rate)
            box->addItem(QString::number(rate));
        // The list starts at 1, so rate r is at index r - 1. A stored 30 with a highest rate of 25
        // selects index 24, and a stored 0 selects nothing.
        box->setCurrentIndex(std::min(entry.frameRate, highest) - 1);
    }
    rebuildBitRates(column, 0, stream.highestBitRate, entry.bitRate);
}

// ---- slots ---------------------------------------------------------------------------------

void EncodeDlg::comboxBitRateControlChanged(int nSel)
{
    quality_[MainColumn]->setEnabled(nSel != 0);
}

void EncodeDlg::comboxSubBitRateControlChanged(int nSel)
{
    quality_[ExtraColumn]->setEnabled(nSel != 0);
}

// Common part of both resolution slots. For a record channel the choice goes into the record at
// once, which is why storeChannelStream does not write it; for a table channel it is held in
// table_ until the channel is stored.
void EncodeDlg::resolutionChanged(Column column, int nSel)
{
    const int c = current_;
    if (isTableChannel(c)) {
        tableResolutionChanged(column);
        return;
    }
    if (c >= 32)
        return;
    const uint8_t value = static_cast<uint8_t>(resolution_[column]->itemData(nSel).toInt());
    format(c, column)->resolution = value;
    EncodeLimits l = limits();
    int first = 0;
    const ChannelGroup* group = l.findChannelGroup(c, &first);
    const uint16_t n = group->channels;
    // Channels of a mode 1 group share one resolution, so the choice is copied to all of them.
    // Those not on show pick it up from the record when they are selected.
    if (group->mode == 1) {
        const int last = std::min(first + n, 32);
        for (int k = first; k < last; ++k)
            format(k, column)->resolution = value;
        // An empty group has no share to lower the frame rates to.
        if (!extra_ && n > 0) {
            const int32_t capacity = group->capacity;
            const uint64_t total = capacity < 0 ? 2147483647u : static_cast<uint32_t>(capacity);
            // The frame rate each channel can have when the capacity is divided evenly. A capacity
            // of 40550400 at 405504 pixels a frame gives 100 frames, or 25 for each of 4 channels.
            const uint64_t share = total / l.pixelCount(value) / n;
            for (int k = first; k < last; ++k)
                if (format(k, column)->frameRate > share)
                    format(k, column)->frameRate = static_cast<uint8_t>(share);
        }
    }
    if (column == MainColumn || extra_)
        ShowBitRate(c, column);
}

void EncodeDlg::comboxResolutionChanged(int nSel)
{
    qDebug() << "EncodeDlg::comboxResolutionChanged" << nSel;
    if (current_ < 0 || resolution_[MainColumn]->count() == 0 || nSel < 0 ||
        nSel >= resolution_[MainColumn]->count())
        return;
    resolutionChanged(MainColumn, nSel);
}

void EncodeDlg::comboxSubResolutionChanged(int nSel)
{
    qDebug() << "EncodeDlg::comboxSubResolutionChanged" << nSel;
    if (current_ < 0 || nSel < 0 || nSel >= resolution_[ExtraColumn]->count())
        return;
    resolutionChanged(ExtraColumn, nSel);
}

void EncodeDlg::tableResolutionChanged(Column column)
{
    const int k = current_ - recordChannels();
    if (k < 0 || k >= 32)
        return;
    TableStream& stream = table_[column];
    // The size is kept as text because it is compared with the capability entries in that form and
    // parsed back into numbers only when stored.
    stream.resolution = resolution_[column]->currentText();
    if (tableLocked(column, k) != 0)
        return;
    stream.highestFrameRate = 30;
    stream.highestBitRate = 16384;
    const StreamCapsChannel caps = capsChannel(column, k);
    const int count = std::max(0, std::min(caps.count, 32));
    for (int i = 0; i < count; ++i) {
        const StreamCapsEntry& offered = caps.entries[i];
        if (resolutionText(offered.width, offered.height) == stream.resolution) {
            stream.highestFrameRate = offered.highestFrameRate;
            stream.highestBitRate = offered.highestBitRate;
            break;
        }
    }
    // The selection starts again from the rate in the table entry, as the rates offered may have
    // changed with the new limit.
    rebuildBitRates(column, 0, stream.highestBitRate, tableEntry(column, k).bitRate);
}

void EncodeDlg::comboxFpsChanged(int nIndex)
{
    qDebug() << "EncodeDlg::comboxFpsChanged" << nIndex;
    // Table channels stop here: their rate entries carry no item data, and storeTableStreams takes
    // the rate from the index instead.
    if (current_ < 0 || current_ >= 32 || fps_[MainColumn]->count() == 0 || isTableChannel(current_) || nIndex < 0 ||
        nIndex >= fps_[MainColumn]->count())
        return;
    format(current_, MainColumn)->frameRate = static_cast<uint8_t>(fps_[MainColumn]->itemData(nIndex).toInt());
    // The range of bit rates depends on the frame rate just written, so the list is rebuilt after
    // it.
    ShowBitRate(current_, MainColumn);
}

void EncodeDlg::comboxSubFpsChanged(int nIndex)
{
    qDebug() << "EncodeDlg::comboxSubFpsChanged" << nIndex;
    if (current_ < 0 || current_ >= 32 || fps_[ExtraColumn]->count() == 0 || isTableChannel(current_) ||
        nIndex < 0 || nIndex >= fps_[ExtraColumn]->count())
        return;
    format(current_, ExtraColumn)->frameRate = static_cast<uint8_t>(fps_[ExtraColumn]->itemData(nIndex).toInt());
    if (extra_)
        ShowBitRate(current_, ExtraColumn);
}

void EncodeDlg::comboxBitRateChanged(int nIndex)
{
    if (nIndex < 0)
        return;
    QLineEdit* editor = custom_[MainColumn];
    // Custom is always the last entry. Any other choice empties and disables the editor, so that
    // it never shows a number that does not apply.
    if (nIndex != bitRate_[MainColumn]->count() - 1 || current_ < 0 || current_ >= 32) {
        editor->clear();
        editor->setEnabled(false);
        return;
    }
    const int k = current_ - recordChannels();
    if (isTableChannel(current_))
        editor->setText(k < 32 ? QString::number(tableEntry(MainColumn, k).bitRate) : QString());
    else
        editor->setText(QString::number(format(current_, MainColumn)->bitRate));
    editor->setEnabled(true);
}

void EncodeDlg::comboxSubBitRateChanged(int nIndex)
{
    if (nIndex < 0)
        return;
    QLineEdit* editor = custom_[ExtraColumn];
    if (nIndex != bitRate_[ExtraColumn]->count() - 1 || current_ < 0 || current_ >= 32) {
        editor->clear();
        editor->setEnabled(false);
        return;
    }
    const int k = current_ - recordChannels();
    if (isTableChannel(current_))
        editor->setText(k < 32 ? QString::number(tableEntry(ExtraColumn, k).bitRate) : QString());
    else
        editor->setText(QString::number(format(current_, ExtraColumn)->bitRate));
    editor->setEnabled(true);
}

// ---- storing -------------------------------------------------------------------------------

bool EncodeDlg::chosenBitRate(Column column, int64_t* value) const
{
    const QComboBox* box = bitRate_[column];
    if (box->currentIndex() < 0)
        return false;
    const int entry = box->currentData().toInt();
    if (entry != 0) {
        *value = entry;
        return true;
    }
    bool number = false;
    const qlonglong typed = custom_[column]->text().toLongLong(&number);
    if (!number)
        return false;
    *value = typed;
    return true;
}

// Writes the boxes back into a record channel. A box without a selection leaves its field
// unchanged. Resolution and frame rate are absent because their slots have already written them.
void EncodeDlg::storeChannelStream(int c, Column column)
{
    StreamFormat* stream = format(c, column);
    if (rateControl_[column]->currentIndex() >= 0)
        stream->rateControl = static_cast<uint8_t>(rateControl_[column]->currentIndex());
    if (column == MainColumn && codec_->currentIndex() >= 0)
        stream->codec = static_cast<uint8_t>(codec_->currentData().toInt());
    if (quality_[column]->currentIndex() >= 0)
        stream->quality = static_cast<uint8_t>(quality_[column]->currentData().toInt());
    int64_t rate = 0;
    // A typed number beyond the 16-bit field is held at its ends rather than wrapped.
    if (chosenBitRate(column, &rate))
        stream->bitRate = static_cast<uint16_t>(std::min<int64_t>(std::max<int64_t>(rate, 0), 65535));
}

void EncodeDlg::storeTableStreams(int c)
{
    const int k = c - recordChannels();
    // These tests mirror those made when showing. A channel that is not editable or is locked was
    // never loaded into the widgets, which may still hold another channel's values.
    if (!tableChannelEditable(k) || tableLocked(MainColumn, k) != 0)
        return;
    for (Column column : {MainColumn, ExtraColumn}) {
        if (column == ExtraColumn && tableLocked(ExtraColumn, k) != 0)
            break;
        // The entry is read whole, changed and written back whole, so the bytes the page does not
        // know go back as they came.
        StreamEncodeEntry entry = tableEntry(column, k);
        if (codec_->currentIndex() >= 0)
            entry.codec = codec_->currentData().toInt();
        // The stored size is put in first, and the parser then works on these variables with the
        // text of the chosen resolution.
        int width = entry.width, height = entry.height;
        parseResolutionText(table_[column].resolution, &width, &height);
        entry.width = width;
        entry.height = height;
        // The list runs from 1 without gaps, so index 24 means 25 frames.
        if (fps_[column]->currentIndex() >= 0)
            entry.frameRate = fps_[column]->currentIndex() + 1;
        if (quality_[column]->currentIndex() >= 0)
            entry.quality = 5 - quality_[column]->currentIndex();
        if (rateControl_[column]->currentIndex() >= 0)
            entry.rateControl = rateControl_[column]->currentIndex();
        int64_t rate = 0;
        // A typed rate is held to the limit of the chosen resolution: with a limit of 16384, 20000
        // is stored as 16384.
        if (chosenBitRate(column, &rate))
            entry.bitRate = static_cast<int32_t>(std::min<int64_t>(rate, table_[column].highestBitRate));
        storeTableEntry(column, k, entry);
    }
}

// Returns 1 when the buffer has been filled. It returns 0 and leaves the buffer alone when it is
// null or not exactly the size of EncodeData.
int EncodeDlg::get_config_data(void* data, int size)
{
    if (!data || size != kEncodeDataSize)
        return 0;
    // Only the channel on show can have choices not yet in the record; the others were stored when
    // the user left them. Directly after set_config_data current_ is -1, so nothing is stored and
    // the record goes out as it came.
    if (current_ >= 0 && current_ < channelCount()) {
        if (isTableChannel(current_)) {
            storeTableStreams(current_);
        } else {
            storeChannelStream(current_, MainColumn);
            if (extra_)
                storeChannelStream(current_, ExtraColumn);
        }
    }
    std::memcpy(data, record_.get(), sizeof(EncodeData));
    return 1;
}

} // namespace vistaconf
