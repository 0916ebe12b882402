/*
 * Reads a group in the caller's thread, gives it a fresh id and enters it, freeing it when
 * refused.
 */
#include "GroupModeOps.h"

#include "Data.h"

Node *GroupModeOps::addGroup(Data *data, const QString &path) const {
    Node *n = readGroup(data, path);
    if (!n) return nullptr;
    n->id = data->newNID();
    if (!enterGroup(data, n)) {
        delete n;
        return nullptr;
    }
    return n;
}
