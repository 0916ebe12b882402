#include "FileModeOps.h"

#include "Node.h"

Node *FileModeOps::addQueryNode(Data *data, const QString &path) const {
    // Query images always live on the query side, whatever the view shows.
    return restoreNode(data, path, Side::Query);
}

QList<Node *> FileModeOps::queryCandidates(Data *data, Node *query) const {
    return partners(data, query, 2);
}

bool FileModeOps::queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const {
    return edgeValue(data, query, target, value) && !value->isEmpty();
}
