/*
 * Turns a categorize plan into a tree of checked rows that belongs to no view yet. build() frees a
 * tree nobody took, walks the leaves in order, creates folder rows as they are first needed, and
 * then sorts and lists the rows that have children. showPlan() fills the group and target columns
 * of a leaf row and needs nothing from the object. takeRoot() hands the tree over; leafRows and
 * parentsBottomUp then point to rows the caller owns, until the next build() clears both.
 */
#include "PlanTree.h"

#include "AuxFile.h"
#include "WorkProgress.h"

#include <QDir>
#include <QHash>
#include <QTreeWidgetItem>

#include <utility>

#include <algorithm>

PlanTree::~PlanTree() {
    delete root;
}

QTreeWidgetItem *PlanTree::takeRoot() {
    // The member becomes null, so neither the destructor nor the next build() deletes rows that
    // now belong to the caller.
    return std::exchange(root, nullptr);
}

void PlanTree::showPlan(QTreeWidgetItem *row, const QString &leaf, const QMap<QString, QString> &moveTo,
                        const QMap<QString, QString> &groupOf, const QString &toRef) {
    const auto it = moveTo.constFind(leaf);
    if (it == moveTo.constEnd()) {
        row->setText(1, noGroup());
        row->setText(2, QString());
        return;
    }
    const auto g = groupOf.constFind(leaf);
    row->setText(1, g != groupOf.constEnd() ? *g : noGroup());
    // With toRef "/d", the target "/d/x/y" is shown as "x/y". An empty target or an empty toRef
    // leaves the text as planned.
    row->setText(2, it->isEmpty() || toRef.isEmpty() ? *it : QDir(toRef).relativeFilePath(*it));
}

namespace {
QTreeWidgetItem *checkedRow(const QString &name) {
    auto *row = new QTreeWidgetItem(QStringList{name});
    row->setCheckState(0, Qt::Checked);
    return row;
}

// The view's own order: the names compared as plain strings, equal ones kept in place.
void sortChildrenBelow(QTreeWidgetItem *item) {
    // The rows are detached, not deleted, so the list can be reordered freely and handed back to
    // the same parent.
    QList<QTreeWidgetItem *> kids = item->takeChildren();
    std::stable_sort(kids.begin(), kids.end(),
                     [](QTreeWidgetItem *a, QTreeWidgetItem *b) { return a->text(0) < b->text(0); });
    item->addChildren(kids);
}
} // namespace

void PlanTree::build(const CategorizePlan &plan, bool sorted, const std::atomic_bool *stop, WorkProgress *progress) {
    delete root;
    leafRows.clear();
    parentsBottomUp.clear();
    built = 0;
    const QString rootName = plan.baseDir == QLatin1String("/") ? plan.baseDir : lastNameOfPath(plan.baseDir);
    root = checkedRow(rootName);
    const QStringList &leaves = plan.leaves;
    if (progress) {
        progress->start(QStringLiteral("3/3; View..."));
        progress->range(0, int(leaves.size()));
    }
    const QDir base(plan.baseDir);
    QHash<QString, QTreeWidgetItem *> mids;
    QList<QTreeWidgetItem *> parents{root};
    // The stop flag is tested between leaves, so a leaf counted in built has its complete row.
    // After a stop the rows made so far are still sorted and listed below.
    while (built < leaves.size() && !(stop && stop->load())) {
        const QString &leaf = leaves.at(built++);
        if (progress) progress->value(built);
        if (leaf == plan.baseDir) {
            // The base itself is a leaf beside others: the root row stands for it.
            root->setData(0, PathRole, leaf);
            showPlan(root, leaf, plan.moveTo, plan.groupOf, plan.toRef);
            leafRows.insert(leaf, root);
            continue;
        }
        const QStringList parts = base.relativeFilePath(leaf).split(QLatin1Char('/'));
        QTreeWidgetItem *parent = root;
        QString key;
        for (int j = 0; j + 1 < parts.size(); ++j) {
            key += (j ? QStringLiteral("/") : QString()) + parts.at(j);
            // The key is the path relative to the base: for the parts x, y, z the folder rows are
            // "x" and "x/y", and z gets a leaf row of its own. The reference writes the new row
            // straight into the hash, so later leaves below that folder share it.
            QTreeWidgetItem *&mid = mids[key];
            if (!mid) {
                mid = checkedRow(parts.at(j));
                parent->addChild(mid);
                parents.append(mid);
            }
            parent = mid;
        }
        QTreeWidgetItem *row = checkedRow(parts.last());
        row->setData(0, PathRole, leaf);
        showPlan(row, leaf, plan.moveTo, plan.groupOf, plan.toRef);
        parent->addChild(row);
        leafRows.insert(leaf, row);
    }
    if (progress) progress->end(QStringLiteral("3/3; View End"));
    // A row joined the list after its parent: the list backwards has every row after its children.
    std::reverse(parents.begin(), parents.end());
    for (QTreeWidgetItem *p : std::as_const(parents)) {
        if (sorted) sortChildrenBelow(p);
        // A root without children is left out, as when the base is the only leaf.
        if (p->childCount() > 0) parentsBottomUp.append(p);
    }
}
