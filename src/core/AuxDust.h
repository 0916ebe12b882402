#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The dust folder: deleted files and groups are moved there instead of being erased.

// Dust target for a file or group path (not made free yet): the common dust folder + "/" + last name,
// or, without the union dust, the per-mount dust folder (DRIVE_DUST_PATH under the mount root of the
// path, created when missing) when that is a writable folder, else the common one. Reads the settings.
QString dustPathOf(const QString &path);
// The same rule with the settings given.
QString dustPathOf(const QString &path, bool unionDust, const QString &dustPath,
                   const QString &driveDustPath);
// Moves a file or folder to its dust place (dustPathOf) under a free name, as moveToFreeName does;
// the place's folder is made only when the move finds it missing. True with target set to the name
// used; false when nothing was moved.
bool moveToDust(const QString &path, QString &target);
// Runs move(path, target) with target set to the dust place of path; when that fails because the
// dust folder has gone, the folder is made again (ensureDustDir) and the move tried once more.
bool moveToDustWith(const QString &path, QString &target,
                    const std::function<bool(const QString &, QString &)> &move);
// How a deleted file or folder goes into the dust, the same in every engine. True with target set
// to the name used, or cleared when nothing was there any more (a dangling link included: it stays
// where it is and nothing goes into the dust); false when the path is there and did not move
// (target unchanged). `move` gets the path and sets the name it used; moveToDust when not given.
bool moveToDustOrGone(const QString &path, QString &target);
bool moveToDustOrGone(const QString &path, QString &target,
                      const std::function<bool(const QString &, QString &)> &move);
// Per-mount dust folder of a path (mount root + driveDustPath); empty when the mount is unknown.
QString driveDustDirOf(const QString &path, const QString &driveDustPath);
// Existing per-mount dust folders over all mounted volumes (the Linux form of a walk over the drives).
QStringList driveDustDirs(const QString &driveDustPath);

// Deletes every file and sub-folder below the folder, hidden entries included; symbolic links are
// removed, never followed. Each failure is appended to failures ("FAILED: remove file=" / "FAILED:
// remove dir=" + path). With removeRoot the result is that of removing the folder itself (a folder
// given as a symbolic link is then just unlinked); otherwise true when the folder is empty at the end.
bool clearDirContents(const QString &folder, QStringList &failures, bool removeRoot);
// Removes the empty sub-folders of a tree, deepest first (and the root when asked and empty).
// True when no removal failed.
bool removeEmptyDirs(const QString &folder, QStringList &failures, bool removeRoot);
// True when no file (hidden ones and links included) is anywhere in the tree; a missing folder too.
bool isDirTreeFileless(const QString &folder);

// Dust folders the program may empty. A folder is emptied only when it carries the marker file: written
// when the program makes the folder, or when a folder chosen as dust folder is empty at that time. A
// folder the user pointed at that already held files (a photo folder, ".") is never emptied.
extern const char *const DUST_MARKER_NAME;
// Makes the folder (parents too) and marks it. An existing folder is marked only when empty. True when
// the folder carries the marker afterwards.
bool makeDustDir(const QString &dir);
// Marks an existing empty folder chosen as dust folder; true when it carries the marker (now or before).
bool adoptDustDir(const QString &dir);
bool isMarkedDustDir(const QString &dir);
// isDirTreeFileless for a dust folder: its own marker does not count.
bool isDustDirFileless(const QString &dir);
// The one way a dust folder comes into being: a missing folder is made and marked (makeDustDir), so
// one that vanished during a session is still emptied later. True when the folder is there.
bool ensureDustDir(const QString &dir);
// Emptying a dust folder hands its entries to the desktop's trash (the freedesktop trash on Linux),
// from where the user can still restore them; only where the platform has no trash for that folder
// are they erased.
struct DustDisposal {
    bool toTrash = false;
    // The freedesktop trash folder the entries go to (empty: the platform's own trash), and for a
    // volume's own trash folder the volume's root, below which the trash records paths.
    QString trashDir;
    QString volumeRoot;
};
// How the entries of this dust folder go; a trash folder that is missing is made.
DustDisposal dustDisposalOf(const QString &dustDir);
// One entry of a dust folder as its listing saw it.
struct DustEntry {
    QString path;
    bool folder = false; // a folder of its own, not a link to one
    // A symbolic link, or an entry whose type the listing could not tell: it is looked at again
    // before it goes, since a link that names nothing is not worth a place in the trash.
    bool link = false;
    // A name that is not valid UTF-8: the path cannot name it, so it is reported and left alone.
    bool undecodable = false;
};
// The entries of a dust folder, marker left out: its folders, then the rest, each sorted by name.
QList<DustEntry> listDustEntries(const QString &dir);
// Gets rid of one entry of a dust folder (a file, a link, or a folder with its tree) as `how` says.
// Into the trash an entry goes without a look first (a link excepted); where it is erased, it is
// looked at first, so that a link is only unlinked. A failure is appended to failures ("FAILED:
// trash=" + path, or the texts of clearDirContents); an entry the trash refused stays where it is.
// True when the entry has left the dust (one already gone included).
bool disposeDustEntry(const DustEntry &entry, const DustDisposal &how, QStringList &failures);
// Empties a marked dust folder (disposeDustEntry for each entry), keeping the folder and its marker.
// A folder without the marker is left untouched: false, with the reason in *why.
bool clearDustDir(const QString &dir, QStringList &failures, QString *why);
