#pragma once
// Everything a folder-pair view needs from disk for one pair, read off the GUI thread: zip listings
// (image members only), sizes, dates, missing keys, the numbering check and the comparison. The view
// posts a job to its worker and applies the result in one step.
#include "PairViewOps.h"

#include <atomic>
#include <functional>
#include <memory>

struct PairFillRequest {
    QString dir[2];
    QStringList files[2];
    bool detail = true;
    bool zipSides = true; // false: a path ending in .zip is taken as a folder path like any other
    std::shared_ptr<PairViewOps> ops; // the job's own copy; it receives the final keys
};

struct PairFillResult {
    PairSideData side[2];
    QList<PairCell> seq[2];
    int firstMark[2] = {0, 0};
    bool compared = false;
    PairCompareResult cmp;
    bool stopped = false; // only the names are valid
    std::shared_ptr<PairViewOps> ops;
};

class PairFillJob {
public:
    // The names-only result, as a stopped fill shows it.
    static PairFillResult namesOnly(const PairFillRequest &req);
    // sidesRead, when given, gets the two sides (names, sizes, dates, numbering marks) as soon as they
    // are read, before the keys and the comparison, so that the rows can be shown meanwhile.
    static PairFillResult run(const PairFillRequest &req, const std::atomic_bool &cancel,
                              const std::function<void(const PairFillResult &)> &sidesRead = {});
    // For tests that must catch a view while its fill is under way: every fill calls hold first,
    // in its worker, before it reads anything (empty: none).
    static void setTestHold(std::function<void()> hold);
};
