#pragma once

#include <QString>

// The one style sheet of the dark vertical scroll bars of the lists, trees and tables.
QString darkVerticalScrollBarSheet();
