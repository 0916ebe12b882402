#pragma once
// A folder whose entries cannot be created, renamed or removed, also for root (immutable
// attribute). Undone by unlock() or the destructor; ok() is false when the machine allows neither.
#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

namespace testutil {

class LockedDir {
public:
    explicit LockedDir(const QString &dir) : strDir(dir) {
        if (geteuid() != 0) {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
            bChmod = true;
        } else {
            bAttr = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir}) == 0;
        }
        // Probe: a lock that still lets us create an entry is no lock.
        QFile probe(dir + QStringLiteral("/.probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
        } else {
            bOk = bChmod || bAttr;
        }
    }
    ~LockedDir() { unlock(); }
    LockedDir(const LockedDir &) = delete;
    LockedDir &operator=(const LockedDir &) = delete;

    void unlock() {
        if (bAttr) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), strDir});
        if (bChmod) QFile::setPermissions(strDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        bAttr = bChmod = false;
    }
    bool ok() const { return bOk; }

private:
    QString strDir;
    bool bChmod = false;
    bool bAttr = false;
    bool bOk = false;
};

} // namespace testutil
