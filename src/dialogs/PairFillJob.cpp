#include "PairFillJob.h"

#include "AuxFile.h"

#include <QFileInfo>

PairFillResult PairFillJob::namesOnly(const PairFillRequest &req) {
    PairFillResult res;
    res.ops = req.ops;
    for (int s = 0; s < 2; ++s) {
        res.side[s].dir = req.dir[s];
        res.side[s].files = req.files[s];
        res.side[s].zip = req.zipSides && isFile(req.dir[s]) && hasSuffix(req.dir[s], QStringLiteral("zip"));
        res.seq[s] = pairSequenceMarks(req.files[s], req.ops->context(), &res.firstMark[s]);
    }
    return res;
}

PairFillResult PairFillJob::run(const PairFillRequest &req, const std::atomic_bool &cancel) {
    PairFillResult res = namesOnly(req);
    res.seq[0].clear();
    res.seq[1].clear();
    PairViewOps &ops = *req.ops;
    auto stopped = [&]() {
        if (!cancel) return false;
        PairFillResult names = namesOnly(req);
        names.stopped = true;
        res = names;
        return true;
    };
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
            if (names != d.files) {
                d.files = names;
                ops.rekeyZip(s, d.members);
            }
        }
        if (stopped()) return res;
        if (req.detail) {
            d.detail = true;
            d.sizes.reserve(d.files.size());
            d.dates.reserve(d.files.size());
            for (int r = 0; r < d.files.size(); ++r) {
                qint64 size = 0;
                QDateTime date;
                if (d.zip) {
                    if (r < d.members.size()) {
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
                d.sizes.append(size);
                d.dates.append(date);
                d.total += size;
            }
            ops.fillMissingKeys(s, d, cancel);
        }
        if (stopped()) return res;
        res.seq[s] = pairSequenceMarks(d.files, ops.context(), &res.firstMark[s]);
    }
    if (req.detail) {
        ops.compare(res.side[0], res.side[1], &res.cmp);
        res.compared = true;
    }
    if (stopped()) return res;
    return res;
}
