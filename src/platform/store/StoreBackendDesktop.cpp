#include "platform/store/StoreBackend.h"

namespace gc::store {

const char* JournalMode() { return "WAL"; }

// The files on disk are the save.
void FilesChanged() {}

const char* LogFileName() { return "gatecrash.log"; }

}  // namespace gc::store
