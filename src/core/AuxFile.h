#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Path, file-name, move and listing helpers. Paths use "/" as separator. None of them logs or shows
// anything: failure is reported only by the result (false, an empty text or list).

// Path texts.

// QDir::cleanPath of the path, made absolute against the current folder.
QString absCleanPath(const QString &path);
bool isDir(const QString &path);
bool isFile(const QString &path);
// Text after the last "/" (the whole text without one; empty when the path ends in "/").
QString lastNameOfPath(const QString &path);
QString fileNameOfPath(const QString &path);
QString dirNameOfPath(const QString &path);
// Last part less its last suffix (a.tar.gz gives a.tar).
QString baseNameOfPath(const QString &path);
// Path less its last part; "/" for a part directly below the root, empty for a path without "/".
QString parentOfPath(const QString &path);
// parent + "/" + name, without doubling the "/" after the root; name alone for an empty parent.
QString joinPath(const QString &parent, const QString &name);
QString prefixLastName(const QString &path, const QString &prefix);
// Existing folder: path + text; otherwise text put before the last "." of the last part (or appended).
QString appendToBaseName(const QString &path, const QString &text);
QString replaceLastName(const QString &path, const QString &name);
QString lowerSuffix(const QString &path);
// The suffix is compared as given: pass it in lower case.
bool hasSuffix(const QString &path, const QString &suffix);
bool isImageFile(const QString &path);

// True when anything is at the path, a dangling symbolic link included.
bool pathTaken(const QString &path);
// Mount point that holds the path (or its nearest existing parent); empty when none is found.
QString mountRootOf(const QString &path);
// Both paths live on the same mount.
bool isSameMount(const QString &a, const QString &b);

// Free numbered names.

// path, else path(1), path(2) ... (the number after the whole path).
QString freeNumberedName(const QString &path);
// path(counter) when counter > 0, else path; then further numbers while taken; counter is left after
// the last number tried so that callers can continue from it.
QString freeNumberedNameFrom(const QString &path, int &counter);
// path, else parent/base(n).suffix (a.tar.gz gives a.tar(1).gz; a name without suffix gives name(1)).
QString freeFileName(const QString &path);

// Moves and trees. A move never replaces an existing target.

bool moveFile(const QString &source, const QString &target);
bool moveDir(const QString &source, const QString &target);
// target made free as parent/name-up-to-first-dot(n).rest; then a plain rename.
bool renameFileToFreeName(const QString &source, QString &target);
// target made free as target(n); then moveDir.
bool moveDirToFreeName(const QString &source, QString &target);
// A file goes to a free name as by freeFileName, anything else as by moveDirToFreeName.
bool moveToFreeName(const QString &source, QString &target);
// Deletes a tree, hidden entries included; symbolic links are removed, never followed.
// True when nothing was there.
bool removeDirRecursive(const QString &folder);
// Copies a tree into a new folder (its parent must exist); symbolic links are copied as links.
bool copyDirRecursive(const QString &source, const QString &target);
// Sets access and modification times of a file (invalid times are left alone). The creation time cannot
// be set on Linux and is ignored. A missing file is created empty first.
void setFileTimes(const QString &path, const QDateTime &creation, const QDateTime &lastAccess,
                  const QDateTime &lastWrite);

// Listings (hidden entries are not listed). Paths are folder + "/" + name.

bool listDirs(const QString &folder, QStringList &out, bool recursive);
bool listFiles(const QString &folder, QStringList &out, bool recursive, bool sorted);
QStringList listImageFiles(const QString &folder, bool imagesOnly);
