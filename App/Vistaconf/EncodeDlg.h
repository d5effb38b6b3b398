// The encoding page: one channel at a time, a column for the main stream and one for the extra
// stream (codec, resolution, frame rate, rate control, quality, audio, bit rate). Channels in
// the record format are offered what their encoder group can still afford; channels in the
// stream-table format what their capability lists allow. The page edits its own copy of the
// encoding record; the console fetches and writes the record.
#pragma once

#include "EncodeLimits.h"
#include "IVSDlg.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vistaconf {

class EncodeDlg : public IVSDlg {
    Q_OBJECT
public:
    enum Column { MainColumn, ExtraColumn };
    EncodeDlg(QWidget* parent, int buttons, bool movable);
    void set_config_data(const void* data, int size) override;
    int get_config_data(void* data, int size) override;

    int currentChannel() const { return current_; }
    bool extraStreamFlag() const { return extra_; }
    QComboBox* channelBox() const { return channel_; }
    QComboBox* codecBox() const { return codec_; }
    QComboBox* extraSelector() const { return selector_; }
    QComboBox* resolutionBox(Column c) const { return resolution_[c]; }
    QComboBox* frameRateBox(Column c) const { return fps_[c]; }
    QComboBox* rateControlBox(Column c) const { return rateControl_[c]; }
    QComboBox* qualityBox(Column c) const { return quality_[c]; }
    QCheckBox* audioBox(Column c) const { return audio_[c]; }
    QComboBox* bitRateBox(Column c) const { return bitRate_[c]; }
    QLineEdit* customEditor(Column c) const { return custom_[c]; }

signals:
    void showInfo(int);

public slots:
    void ShowEncode(int nIndex);
    void comboxChannelChanged(int nSel);
    void comboxBitRateControlChanged(int nSel);
    void comboxSubBitRateControlChanged(int nSel);
    void comboxResolutionChanged(int nSel);
    void comboxSubResolutionChanged(int nSel);
    void comboxFpsChanged(int nIndex);
    void comboxSubFpsChanged(int nIndex);
    void comboxBitRateChanged(int nIndex);
    void comboxSubBitRateChanged(int nIndex);

private:
    // What the page keeps of a shown table channel's stream.
    struct TableStream {
        int highestFrameRate = 30;
        int highestBitRate = 16384;
        QString resolution;
    };

    void fillChannelAndCodecLists();
    void fillClassicCodecs();
    bool enableExtraStream();
    void showMainStream(int c);
    void showExtraStream(int c, int s);
    void fillMainStreamLists(int c);
    void fillExtraStreamLists(int c, int s);
    void ShowBitRate(int c, Column column);
    void ShowNetData(int c);
    void showTableStream(int k, Column column);
    void storeChannelStream(int c, Column column);
    void storeTableStreams(int c);
    void resolutionChanged(Column column, int nSel);
    void tableResolutionChanged(Column column);
    void rebuildBitRates(Column column, int64_t lowest, int64_t highest, int64_t selected);
    void fillFrameRates(QComboBox* box, int maximum, int resolution);
    // Bit rate chosen in a column: the entry's value, or the custom editor's number; false when
    // nothing usable is chosen.
    bool chosenBitRate(Column column, int64_t* value) const;
    void setTableWidgetsEnabled(bool enabled);
    void setColumnEnabled(Column column, bool enabled);

    int channelCount() const;
    int recordChannels() const;
    bool isTableChannel(int c) const;
    bool tableChannelEditable(int k) const;
    StreamFormat* format(int c, Column column, int extraStream = 0);
    // Table channel k's entry in a column's stream table.
    StreamEncodeEntry tableEntry(Column column, int k);
    void storeTableEntry(Column column, int k, const StreamEncodeEntry& entry);
    int32_t tableLocked(Column column, int k) const;
    StreamCapsChannel capsChannel(Column column, int k) const;
    bool capsListMissing(Column column, int k) const;
    EncodeLimits limits() { return EncodeLimits(record_.get(), extra_); }

    std::unique_ptr<EncodeData> record_; // the page's copy, 57 KiB
    int current_ = -1;
    bool extra_ = false;
    bool tableCodecsShown_ = false;
    TableStream table_[2];
    QString codecText_;

    QComboBox* channel_;
    QComboBox* codec_;
    QComboBox* selector_;
    QComboBox* resolution_[2];
    QComboBox* fps_[2];
    QComboBox* rateControl_[2];
    QComboBox* quality_[2];
    QCheckBox* audio_[2];
    QComboBox* bitRate_[2];
    QLineEdit* custom_[2];
};

} // namespace vistaconf
