#pragma once

#include <QStringList>

// What a collection mirrors elsewhere (the favourites: the Favorites folder) while its store
// pastes. The store calls it with the paste's target as its current folder, before it changes
// anything for the entry, so that a refusal here leaves the store as it was.
class PasteHandler {
public:
    virtual ~PasteHandler() = default;
    // A folder entry (the folder with that id, and its subtree) is about to be copied into the
    // current folder. False refuses the entry. `complete` false: not all of it arrived, so a
    // cut source must stay.
    virtual bool Paste_Folder(int folderId, bool& complete) = 0;
    // An item with these params, pushed from the folder with that id, is about to be added to
    // the current folder. False refuses it.
    virtual bool Paste_Item(int fromFolderId, const QStringList& params) = 0;
    // The cut source has fully reached the target and is about to be removed.
    virtual void Remove_Folder(int folderId) = 0;
    virtual void Remove_Item(int fromFolderId, const QStringList& params) = 0;
};
