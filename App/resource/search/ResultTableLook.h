#pragma once

class BusyWidget;
class QObject;
class QTableWidget;
class ZHeaderView;

// The look and the check handling that the LAN search and reverse-registration result
// tables share: five columns with a check box per row and a select-all box in the header.
namespace resultTable {

// The model text of the decoders that the decoder pages drive, "-master" appended.
extern const char* const kMasterDecoderStyle;

// Sets the table up (size, fonts, colours, header with the check box, columns).
ZHeaderView* setUp(QTableWidget* table);
// Column widths and the busy indicator's place after a resize.
void layOut(QTableWidget* table, BusyWidget* busy);
// Ticks or unticks every row and gives the header the same state.
void setAllChecked(QTableWidget* table, ZHeaderView* header, bool checked);
// The header state from the row boxes: none, some or all ticked.
void updateHeader(QTableWidget* table, ZHeaderView* header);
bool isRowChecked(const QTableWidget* table, int row);
// Appends a row with its numbered check box; returns its index.
int appendCheckRow(QTableWidget* table, QObject* receiver, const char* checkedSlot);

} // namespace resultTable
