#pragma once

// The e-map page's pictures live in this static library; they are registered once, before
// the first widget of the page is built.
namespace emap {
void ensureResources();
}
