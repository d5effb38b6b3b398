#pragma once

class CSearchTree;

// Moving checked channels between a choice tree and a selection tree, as the two-tree
// dialogs of the event plans do.
namespace ChannelShifting {
void shiftIn(CSearchTree* from, CSearchTree* to);
void shiftOut(CSearchTree* from, CSearchTree* to);
}  // namespace ChannelShifting
