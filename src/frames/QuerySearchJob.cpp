/*
 * Turns each path into a query node, links it to the mode's candidates through linkQueryNode, and
 * sorts the edges once at the end. Totals gather in locals and reach the members only after the
 * sort.
 */
#include "QuerySearchJob.h"

#include "AppSettings.h"
#include "Data.h"
#include "Edge.h"
#include "Logger.h"
#include "QueryModeOps.h"

#include <cstdio>
#include <new>

// Only paths is copied; data, ops and context are borrowed and must outlive the run.
QuerySearchJob::QuerySearchJob(Data *d, const QueryModeOps &o, const QStringList &p, const char *ctx)
    : JobClass(ctx), data(d), ops(o), paths(p), context(ctx) {}

QList<Edge *> linkQueryNode(Data *data, const QueryModeOps &ops, Node *query, const char *context,
                            const std::function<bool()> &stopping) {
    // Read once per call, so the edges of one walk share a level.
    const qint8 level = qint8(AppSettings::instance()->getInt(EDGE_LEVEL_DEF));
    QList<Edge *> made;
    for (Node *target : ops.queryCandidates(data, query)) {
        if (stopping && stopping()) break;
        QByteArray value;
        if (!ops.queryPairValue(data, query, target, &value)) continue;
        Edge *edge = nullptr;
        try {
            edge = new Edge(data->newEID(), value, level);
        } catch (const std::bad_alloc &) {
            // That candidate goes without an edge; the search goes on.
            Logger::error(QStringLiteral("Failed new Edge()"));
            std::fprintf(stderr, "ERR: BAD ALLOC src\\%s L:%d\n", context, __LINE__);
            continue;
        }
        data->addEdge(query, target, edge, Side::Query);
        made << edge;
    }
    return made;
}

void QuerySearchJob::run() {
    const int n = int(paths.size());
    progressSet(0, n);
    int nodes = 0, edges = 0;
    for (int i = 0; i < n && !isStopping(); ++i) {
        // Null: no feature (unreadable, not an image) or the path is listed twice.
        if (Node *query = ops.addQueryNode(data, paths[i])) {
            ++nodes;
            // A stop amid the candidates still counts this node and the edges it got.
            edges += int(linkQueryNode(data, ops, query, context, [this] { return isStopping(); }).size());
        }
        // Skipped paths step too: three paths with one null end at 3 of 3, with two nodes.
        progressSet(i + 1, n);
    }
    // Reached after a stop as well, so a partial result is also sorted.
    data->sortEdges_lock(Side::Query);
    QMutexLocker lock(&mutex);
    nQueryNode = nodes;
    nQueryEdge = edges;
}
