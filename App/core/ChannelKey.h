#pragma once

// One channel of one device everywhere in the program: device id * 10000 + channel number * 10
// + channel type (1 video channel, 2 alarm input). Built and split by CCommon::MakeChannelKey
// and CCommon::SplitChannelKey; stored as a plain integer column.
using ChannelKey = int;
