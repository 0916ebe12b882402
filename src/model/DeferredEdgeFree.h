#pragma once

#include "Edge.h"

#include <QList>
#include <QSet>

// While a pipeline runs, edges taken out of a graph stay allocated until the run ends, because
// queued signals to the frames may still name them. Not locked: the owning graph guards it with
// whichever mutex guards its edge edits.
class DeferredEdgeFree {
public:
    DeferredEdgeFree() = default;
    DeferredEdgeFree(const DeferredEdgeFree &) = delete;
    DeferredEdgeFree &operator=(const DeferredEdgeFree &) = delete;
    ~DeferredEdgeFree() { qDeleteAll(retired); }

    void begin() { ++depth; }
    // Ends one deferral; when the last one ends, hands over the edges kept so far.
    QList<Edge *> end() {
        if (depth > 0) --depth;
        if (depth > 0) return {};
        QList<Edge *> out;
        out.swap(retired);
        held.clear();
        return out;
    }
    // An edge handed in twice (a damaged graph may file one edge twice under a node) is kept once,
    // so that it is freed once.
    void free(Edge *edge) {
        if (!edge) return;
        if (depth == 0) {
            delete edge;
            return;
        }
        if (held.contains(edge)) return;
        held.insert(edge);
        retired.append(edge);
    }
    // Frees at once from now on (the graph is going away).
    void stop() { depth = 0; }

private:
    int depth = 0;
    QList<Edge *> retired;
    QSet<Edge *> held;
};
