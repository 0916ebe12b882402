/*
 * Copies other nodes into a folder record; a group node needs its own branch because it is a
 * different class.
 */
#include "NodeOpenCVDir.h"

#include "NodeOpenCVGroup.h"

NodeOpenCVDir::~NodeOpenCVDir() = default;

void NodeOpenCVDir::copyFrom(const Node &other) {
    if (const auto *g = dynamic_cast<const NodeOpenCVGroup *>(&other)) {
        Node::assign(*g);
        files = g->bDir ? g->files : QStringList();
        features = g->bDir ? g->features : QList<FeatureOpenCV>();
        return;
    }
    GroupNodeRecord::copyFrom(other);
}
