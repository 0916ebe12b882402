/*
 * Pairs a restored file or a query image with its partners through two per-mode hooks: partners
 * picks the candidates and edgeValue scores each one. Query images enter by restoreNode, so both
 * follow one edge rule.
 */
#include "FileModeOps.h"

#include "Data.h"
#include "Node.h"

#include <utility>

Node *FileModeOps::addQueryNode(Data *data, const QString &path) const {
    // Query images always live on the query side, whatever the view shows.
    return restoreNode(data, path, Side::Query);
}

QList<Node *> FileModeOps::queryCandidates(Data *data, Node *query) const {
    return partners(data, query, 2);
}

// An empty value drops the pair here, while partnerEdges keeps it when edgeValue returns true.
bool FileModeOps::queryPairValue(Data *data, Node *query, Node *target, QByteArray *value) const {
    return edgeValue(data, query, target, value) && !value->isEmpty();
}

QList<FileModeOps::PartnerEdge> FileModeOps::partnerEdges(Data *data, Node *node, int compSide) const {
    QList<PartnerEdge> out;
    for (Node *p : partners(data, node, compSide)) {
        PartnerEdge pe = orderedEnds(data, node, p, compSide);
        if (edgeValue(data, pe.a, pe.b, &pe.value)) out.append(std::move(pe));
    }
    return out;
}

FileModeOps::PartnerEdge FileModeOps::orderedEnds(Data *data, Node *node, Node *partner, int compSide) {
    PartnerEdge pe{node, partner, {}};
    // Restored target T with query partner Q becomes a = Q, b = T; a query node with a target
    // partner is already in order.
    if (compSide == 2 && data->hasNode_lock(partner, Side::Query)) std::swap(pe.a, pe.b);
    return pe;
}
