/*
 * Judges which pairs may be shown by their levels, and which node of a pair comes first, using
 * codes and bounds from the settings. The current() functions copy the settings, so passes() and
 * swaps() can run over many rows without looking them up; settingsSwap() reads them at each call.
 * Both swap tests rest on compareNodes(), whose sign they read the other way round for the inverse
 * order.
 */
#include "RowRules.h"

#include "AppSettings.h"
#include "Edge.h"
#include "Node.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// The node level filter of VIEW_NODE_FILTER_LEVEL_ENUM on both ends of a pair.
bool levelPasses(int kind, int x, int la, int lb) {
    switch (kind) {
    // Both ends must meet the condition, so case 3 is not the opposite of case 2: with x = 3,
    // levels 3 and 5 fail both.
    case 2: return la == x && lb == x;
    case 3: return la != x && lb != x;
    case 4: return la >= x && lb >= x;
    case 5: return la <= x && lb <= x;
    case 6: return la == lb;
    case 7: return la != lb;
    default: return true;
    }
}

// The edge level filter of VIEW_EDGE_FILTER_LEVEL_ENUM.
bool edgeLevelPasses(int kind, int x, int l) {
    switch (kind) {
    case 2: return l == x;
    case 3: return l != x;
    case 4: return l >= x;
    case 5: return l <= x;
    default: return true;
    }
}

} // namespace

LevelFilter LevelFilter::current() {
    const AppSettings *s = AppSettings::instance();
    LevelFilter f;
    f.nodeKind = s->getInt(VIEW_NODE_FILTER_LEVEL_ENUM);
    f.nodeLevel = s->getInt(VIEW_NODE_FILTER_LEVEL_VAL);
    f.edgeKind = s->getInt(VIEW_EDGE_FILTER_LEVEL_ENUM);
    f.edgeLevel = s->getInt(VIEW_EDGE_FILTER_LEVEL_VAL);
    return f;
}

bool LevelFilter::passes(Node *a, Node *b, Edge *edge) const {
    if (a->path == b->path) return false;
    // Levels are compared as 0 to 255, so a stored -1 counts as 255.
    if (!levelPasses(nodeKind, nodeLevel, quint8(a->level), quint8(b->level))) return false;
    return edgeLevelPasses(edgeKind, edgeLevel, quint8(edge->level));
}

RowRules RowRules::current() {
    const AppSettings *s = AppSettings::instance();
    RowRules r;
    r.levels = LevelFilter::current();
    r.nodeComp = s->getInt(VIEW_NODE_COMP);
    r.nodeCompInv = s->getBool(VIEW_NODE_COMP_INV_ORDER);
    r.simLow = float(s->getDouble(VIEW_SIM_VAL_LIMIT_LOW));
    r.simHigh = float(s->getDouble(VIEW_SIM_VAL_LIMIT_HIGH));
    return r;
}

QString RowRules::nodeCompKey(int key, Node *node) {
    return nodeCompKeyView(key, node).toString();
}

QStringView RowRules::nodeCompKeyView(int key, const Node *node) {
    // The view borrows the node's text and is valid only while that path lives unchanged. For
    // "dir/x.jpg" the last slash is at 3, so key 2 gives "x.jpg"; without a slash, -1 + 1 = 0
    // keeps everything.
    const QStringView path(node->path);
    // The name: what follows the last '/' (all of it when there is none).
    return key == 2 ? path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) : path;
}

int RowRules::compareNodes(int key, Node *a, Node *b) {
    const auto cmp = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (key) {
    case 1:
    case 2: {
        // Viewed in place: this runs for every new row.
        const int c = nodeCompKeyView(key, a).compare(nodeCompKeyView(key, b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 3: return cmp(quint8(a->level), quint8(b->level));
    // Keys 4 and 5 ask the file system about both files at each call, which is far slower than the
    // other keys.
    case 4: return cmp(QFileInfo(a->path).lastModified(), QFileInfo(b->path).lastModified());
    case 5: return cmp(QFileInfo(a->path).size(), QFileInfo(b->path).size());
    // An unknown key makes all nodes equal, so neither order swaps them.
    default: return 0;
    }
}

bool RowRules::settingsSwap(Node *first, Node *second) {
    const AppSettings *s = AppSettings::instance();
    const int c = compareNodes(s->getInt(VIEW_NODE_COMP), first, second);
    return s->getBool(VIEW_NODE_COMP_INV_ORDER) ? c < 0 : c > 0;
}

bool RowRules::swaps(Node *first, Node *second) const {
    const int c = compareNodes(nodeComp, first, second);
    // Strict both ways: equal nodes keep their places even when inverted. With key 1, paths "a"
    // and "b" give -1, which swaps only in the inverse order.
    return nodeCompInv ? c < 0 : c > 0;
}
