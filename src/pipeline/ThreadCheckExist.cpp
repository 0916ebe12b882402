/*
 * Walks the target graph by index, removing nodes whose path no longer exists.
 */
#include "ThreadCheckExist.h"

#include "Data.h"
#include "Node.h"

#include <QFileInfo>

ThreadCheckExist::ThreadCheckExist(Data *d) : JobClass("src\\ThreadCheckExist"), data(d) {}

void ThreadCheckExist::run() {
    removed = 0;
    data->deferFrees();
    int counter = 0;
    progressSet(0, data->nodeCount(Side::Target));
    for (int i = 0; i < data->nodeCount(Side::Target); ++i) {
        if (isStopping()) break;
        Node *node = data->nodeAt(i, Side::Target);
        if (!node) continue;
        Node copy;
        data->copyNode(node, &copy);
        progressSet(++counter, data->nodeCount(Side::Target));
        if (QFileInfo::exists(copy.path)) continue;
        emit sig_deleteNode(node);
        data->removeNode(node);
        retire(node);
        ++removed;
        // The next node moved into this place.
        --i;
        // Uncounts the dropped node: with five nodes and the first gone, progress goes from 1 of 5
        // to 0 of 4.
        progressSet(--counter, data->nodeCount(Side::Target));
    }
    // A stop breaks out of the loop instead of returning, so the deferral still ends here.
    retire(data->endDeferFrees());
}
