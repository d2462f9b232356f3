#pragma once
// Where the store files are kept differs per platform (StoreBackendDesktop.cpp,
// StoreBackendWeb.cpp). On the desktop the files on disk are the save: WAL journal, and every
// commit survives a crash of the game. In the browser the folder is in memory and the page
// copies it into IndexedDB after each change; there a rollback journal leaves each file complete
// after every commit, so a copy of the folder taken between commits is a whole save.
namespace gc::store {

// The journal_mode store files are opened with.
const char* JournalMode();

// A store file has committed, been created or been moved aside (called after the change).
void FilesChanged();

// The name of the game's log file in the data folder, or "" where none is kept (the browser's
// folder is copied whole into IndexedDB at every save; its console is the log there).
const char* LogFileName();

}  // namespace gc::store
