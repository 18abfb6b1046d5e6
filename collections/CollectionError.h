#pragma once

// Why the last operation of a collection refused or failed. The results of the operations keep
// their usual values (-1, false, 0); this tells the voice menu what to say about it.
enum class CollectionError {
    None = 0,
    TextTooLong,   // a name or text needs more than 65535 bytes in the file
    StoreFull,     // all 65535 folder or record ids are in use
    FileExists,    // a file or folder of that name is already on disk
    DiskFailed,    // a file or folder on disk could not be written, created or renamed
    UnsafeName,    // a stored name would lead outside the Favorites folder
    SaveFailed,    // the collection's file could not be written (the change stays in memory)
};
