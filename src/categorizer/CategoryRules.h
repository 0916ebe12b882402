#pragma once

#include "WildcardMatcher.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One rule line of a category file: leaf folders whose full path contains the pattern go to the
// group folder below the move-to folder.
struct CategoryRule {
    QString pattern;
    QString group;
    int line = 0;            // 1-based line of the file
    WildcardMatcher matcher; // "*" + pattern + "*": the pattern anywhere in the path
};

// The rules of a category file (".ctg"). Plain text, one entry per line, each line trimmed:
// - empty lines and lines starting with "#" or ";" are comments;
// - the first other line is the move-to folder (cleaned and made absolute, commas and all);
// - every later line is "pattern, group"; lines without a "," are ignored, fields after the second too.
// A group must be one folder name (or empty: the move-to folder itself); a line whose group holds
// "/", "\", NUL or is "." or ".." is refused and reported with its line number, so that no rule can
// send a folder outside the move-to folder.
class CategoryRules {
public:
    // Reads the file; false when it cannot be opened (the rules are then empty).
    bool load(const QString &path);
    // Parses the bytes of a file: UTF-8, or the locale's encoding when they are not valid UTF-8.
    void parse(const QByteArray &bytes);
    void parseText(const QString &text);
    static QString decode(const QByteArray &bytes);
    void clear();

    bool isEmpty() const { return lRules.isEmpty(); }
    int count() const { return int(lRules.size()); }
    // Empty when the file named none.
    QString moveToDir() const { return strMoveToDir; }
    const QList<CategoryRule> &rules() const { return lRules; }
    QStringList patterns() const;
    // The group of each rule, in file order (repeats kept).
    QStringList patternGroups() const;
    // The distinct groups, in order of first appearance.
    QStringList groups() const { return lGroups; }
    // Refused lines ("line 5: ..."), in file order.
    QStringList problems() const { return lProblems; }

    // Index of the first rule (file order) whose pattern occurs in the path, ignoring case; -1 when none.
    int match(const QString &path) const;

    // True when the name can stand as one folder name below another folder: not empty, not "." or
    // "..", no "/", "\" or NUL.
    static bool isFolderName(const QString &name);

    // Creates the move-to folder (whole path) and each group folder directly below it. Returns false
    // when the move-to folder is missing afterwards; groups whose folder could not be made are listed.
    bool createFolders(QStringList *failedGroups) const;

private:
    QString strMoveToDir;
    QList<CategoryRule> lRules;
    QStringList lGroups;
    QStringList lProblems;
};
