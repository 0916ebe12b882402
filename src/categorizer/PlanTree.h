#pragma once

#include "CategorizePlanner.h"

#include <QList>
#include <QMap>
#include <QString>

#include <atomic>

class QTreeWidgetItem;
class WorkProgress;

// The rows of a categorize plan, built away from the view (in the categorize worker, so that tens of
// thousands of rows cost the window nothing): a root row for the base folder, one row per folder
// between the base and a leaf, and a leaf row with its group and target, every row checked. The view
// takes the root over in one insert.
class PlanTree {
public:
    static constexpr int PathRole = Qt::UserRole + 1;
    static QString noGroup() { return QStringLiteral("--"); }

    PlanTree() = default;
    PlanTree(const PlanTree &) = delete;
    PlanTree &operator=(const PlanTree &) = delete;
    // Rows the view did not take over are freed.
    ~PlanTree();

    // Rows for plan.leaves in order, until stop is set. With sorted set, each row's children are in
    // the order the view sorts them (ascending by name), so that its sort moves nothing.
    void build(const CategorizePlan &plan, bool sorted, const std::atomic_bool *stop, WorkProgress *progress);
    // The root row, now the caller's.
    QTreeWidgetItem *takeRoot();

    // Group and To of a leaf's row from the plan (none planned: "--" and empty).
    static void showPlan(QTreeWidgetItem *row, const QString &leaf, const QMap<QString, QString> &moveTo,
                         const QMap<QString, QString> &groupOf, const QString &toRef);

    // Leaf folder -> its row.
    QMap<QString, QTreeWidgetItem *> leafRows;
    // The rows that have children, every one after all rows below it.
    QList<QTreeWidgetItem *> parentsBottomUp;
    // Leaves that got a row (the first ones of plan.leaves).
    int built = 0;

private:
    QTreeWidgetItem *root = nullptr;
};
