/*
 * Builds the data of one folder pair in stages: names, then each side's listing, sizes, dates and
 * numbering marks, then keys, then the comparison. Between stages run() looks at the cancel flag
 * and, once it is set, returns the names-only result in place of what was gathered. The request's
 * ops object is changed in place and handed on in the result.
 */
#include "PairFillJob.h"

#include "AuxFile.h"

#include <QFileInfo>
#include <QMutex>

namespace {

const char *const kDateFormat = "yyyy/MM/dd hh:mm:ss";

QMutex holdMutex;
std::function<void()> testHold;

} // namespace

PairFillResult PairFillJob::namesOnly(const PairFillRequest &req) {
    PairFillResult res;
    res.ops = req.ops;
    for (int s = 0; s < 2; ++s) {
        res.side[s].dir = req.dir[s];
        res.side[s].files = req.files[s];
        res.side[s].zip = req.zipSides && isFile(req.dir[s]) && hasSuffix(req.dir[s], QStringLiteral("zip"));
        res.seq[s] = pairSequenceMarks(req.files[s], &res.firstMark[s]);
    }
    return res;
}

void PairFillJob::setTestHold(std::function<void()> hold) {
    QMutexLocker lock(&holdMutex);
    testHold = std::move(hold);
}

PairFillResult PairFillJob::run(const PairFillRequest &req, const std::atomic_bool &cancel,
                                const std::function<void(const PairFillResult &)> &sidesRead) {
    std::function<void()> hold;
    {
        QMutexLocker lock(&holdMutex);
        // Copied under the lock and called after its release, so a hold that blocks does not keep
        // setTestHold() or another fill waiting.
        hold = testHold;
    }
    if (hold) hold();
    PairFillResult res = namesOnly(req);
    PairViewOps &ops = *req.ops;
    const qint64 floor = ops.sizeFloor();
    auto stopped = [&]() {
        if (!cancel) return false;
        PairFillResult names = namesOnly(req);
        names.stopped = true;
        // Replaces the whole result, including the side that d refers to in the loop below, so
        // run() must return as soon as stopped() is true.
        res = names;
        return true;
    };
    bool rekey[2] = {false, false};
    for (int s = 0; s < 2; ++s) {
        PairSideData &d = res.side[s];
        if (d.zip && req.detail) {
            QList<FileData> members;
            readZipEntries(d.dir, members, true, true);
            QList<FileData> images;
            QStringList names;
            for (FileData &m : members)
                if (isImageFile(m.name)) {
                    names.append(m.name);
                    images.append(std::move(m));
                }
            d.members = images;
            // When the zip's images differ from the requested names, the rows follow the zip. The
            // existing keys may then belong to other rows, so they are marked for renewal; the
            // work itself waits until sidesRead has had the rows.
            if (names != d.files) {
                d.files = names;
                rekey[s] = true;
            }
        }
        if (stopped()) return res;
        if (req.detail) {
            d.detail = true;
            const int n = d.files.size();
            d.sizes.reserve(n);
            d.dates.reserve(n);
            d.sizeTexts.reserve(n);
            d.dateTexts.reserve(n);
            for (int r = 0; r < n; ++r) {
                qint64 size = 0;
                QDateTime date;
                if (d.zip) {
                    if (r < d.members.size()) {
                        // Read as unsigned 32 bits, so a size held as a negative number cannot
                        // reduce the total.
                        size = qint64(quint32(d.members[r].size));
                        date = d.members[r].dateTime;
                    }
                } else {
                    const QFileInfo fi(d.dir + QLatin1Char('/') + d.files[r]);
                    if (fi.exists()) {
                        size = fi.size();
                        date = fi.lastModified();
                    }
                }
                // Appended even for a missing file, as size 0 with an invalid date, so that index
                // r means the same row in every list.
                d.sizes.append(size);
                d.dates.append(date);
                // Whole KiB, rounded down: 1536 bytes show as 1, and 500 bytes show as 0 or 1
                // depending on the floor.
                d.sizeTexts.append(QString::number(qMax<qint64>(size / 1024, floor)));
                d.dateTexts.append(date.isValid() ? date.toString(QLatin1String(kDateFormat)) : QString());
                d.total += size;
            }
        }
        res.seq[s] = pairSequenceMarks(d.files, &res.firstMark[s]);
    }
    if (stopped()) return res;
    if (sidesRead) sidesRead(res);
    for (int s = 0; s < 2; ++s) {
        // Must come before fillMissingKeys(), which takes a key list as long as the file list to
        // be in row order and would keep the outdated keys.
        if (rekey[s]) ops.rekeyZip(s, res.side[s].members);
        if (req.detail) ops.fillMissingKeys(s, res.side[s], cancel);
        if (stopped()) return res;
    }
    if (req.detail) {
        if (!ops.compare(res.side[0], res.side[1], &res.cmp, cancel) && stopped()) return res;
        res.compared = true;
    }
    if (stopped()) return res;
    return res;
}
