#pragma once

#include <QList>
#include <QString>

#include <typeinfo>

class Data;
class Node;

// Free functions that treat the nodes of every mode alike, by the node's exact class.
//
// Each mode's engine makes its node classes known with registerNodeClass (see NodeClassOps);
// until then the factory has no node for their mode id and the other functions treat their
// nodes as nodes of an unknown class.

// What the utilities need to know of one node class.
struct NodeClassOps {
    // Mode id whose nodes are of this class (1, 13, 17, 19, 20, 21).
    int modeId = 0;
    // Group class (folder / archive nodes) rather than a file class.
    bool group = false;
    // A blank node as the factory makes it: value constructor, id 0, null path, empty feature,
    // level 0 (so bFeature is set).
    Node *(*make)() = nullptr;
    // A copy made by the class's copy constructor.
    Node *(*clone)(const Node *node) = nullptr;
    int (*featureSize)(const Node *node) = nullptr;
    // Group classes: the folder flag (true for a folder, false for a zip archive).
    bool (*dirFlag)(const Node *node) = nullptr;
    void (*setDirFlag)(Node *node, bool dir) = nullptr;
    // Computes the node's feature from its path; null: nothing is computed.
    void (*computeFeature)(Node *node, Data *data) = nullptr;
    // Called on a target node that mode conversion has just filled from another graph's node;
    // a class whose feature depends on settings of its own mode takes it afresh here. Null:
    // the node stays as filled.
    void (*afterConvert)(Node *node) = nullptr;
};

// Makes a node class known to the utilities; a later call for the same class replaces the entry.
// Safe to call from any thread and more than once (mode data constructors may call it every time).
void registerNodeClass(const std::type_info &type, const NodeClassOps &ops);
template <class T> void registerNodeClass(const NodeClassOps &ops) {
    registerNodeClass(typeid(T), ops);
}
// The registered entry of the node's exact class; false when the class is unknown.
bool nodeClassOps(const Node *node, NodeClassOps *out);

// A new blank node of the mode's class (owned by the caller); null for other mode ids.
Node *newNodeOfMode(int modeId);
// A copy of the node by its class's copy constructor; null for a plain Node or an unknown class.
Node *cloneNode(const Node *node);
// Copies values from src into dst across classes (ids, paths, levels, features where they fit).
void copyNodeValues(const Node *src, Node *dst);
int featureSize(const Node *node);
// Computes the node's feature from its path; bFeature is left as it is.
void computeNodeFeature(Node *node, Data *data);

// Node-list file: qint32 count, then each node's record. The reader must be told the mode.
bool saveNodeList(const QList<Node *> &nodes, const QString &path);
// Grows (newNodeOfMode) or shrinks (deleting the last nodes) the list to the file's count, then
// reads each record into the list's nodes in order.
bool loadNodeList(QList<Node *> &nodes, const QString &path, int modeId);
