#pragma once

#include <QString>

// Reversible secrets the core stores and must hand on later (the default device password,
// sub-station passwords). Sealed under the installation's key by the persistence layer's
// secrets helper; never kept in clear text in a file.
namespace CoreSecrets {

// Seals a clear value into its stored text form; false when it cannot be sealed.
bool seal(const QString& clear, QString& stored);

// Opens a stored value. A value not in the sealed form is taken as legacy clear text (and
// reported through wasPlain, so that the next save seals it). False when a sealed value
// cannot be opened by this installation.
bool open(const QString& stored, QString& clear, bool* wasPlain = nullptr);

}  // namespace CoreSecrets
