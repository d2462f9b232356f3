#include "platform/store/StoreBackend.h"

#include <emscripten.h>

namespace gc::store {
namespace {

// The page saves the whole data folder into IndexedDB once the current call into the game has
// returned (web/page/app.js). Without a page (node) there is nothing to tell.
EM_JS(void, gc_page_store_changed, (), {
    if (Module.gcStoreChanged) Module.gcStoreChanged();
});

}  // namespace

// The page copies whole files: DELETE leaves nothing outside the main file after a commit, where
// WAL would leave the commit in a -wal file that a copy must catch together with it.
const char* JournalMode() { return "DELETE"; }

void FilesChanged() { gc_page_store_changed(); }

const char* LogFileName() { return ""; }

}  // namespace gc::store
