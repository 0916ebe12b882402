#include "ThreadCheckExist.h"

#include "Data.h"
#include "Node.h"

#include <QFileInfo>

ThreadCheckExist::ThreadCheckExist(Data *d) : JobClass("src\\ThreadCheckExist"), data(d) {}

void ThreadCheckExist::run() {
    removed = 0;
    data->deferFrees();
    int counter = 0;
    progressSet(0, data->nodeCount(1));
    for (int i = 0; i < data->nodeCount(1); ++i) {
        if (isStopping()) break;
        Node *node = data->nodeAt(i, 1);
        if (!node) continue;
        Node copy;
        data->copyNode(node, &copy);
        progressSet(++counter, data->nodeCount(1));
        if (QFileInfo::exists(copy.path)) continue;
        emit sig_deleteNode(node);
        data->removeNode(node);
        retire(node);
        ++removed;
        // The next node moved into this place.
        --i;
        progressSet(--counter, data->nodeCount(1));
    }
    retire(data->endDeferFrees());
}
