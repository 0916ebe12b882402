#pragma once

#include "WildcardMatcher.h"

#include <QByteArray>
#include <QCoreApplication>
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
// "/", "\", a control character or is "." or ".." is refused and reported with its line number, so
// that no rule can send a folder outside the move-to folder.
// A file that holds NUL or other control characters (tabs and line ends aside) is no category file
// (a picture picked through "All (*.*)", say) and is refused whole: its bytes would otherwise name
// folders to create.
class CategoryRules {
    Q_DECLARE_TR_FUNCTIONS(CategoryRules)

public:
    // Reads the file. False when it cannot be read or is refused; the rules are then empty and
    // error() says why.
    bool load(const QString &path);
    // Parses the bytes of a file: UTF-8, or the locale's encoding when they are not valid UTF-8.
    bool parse(const QByteArray &bytes);
    bool parseText(const QString &text);
    static QString decode(const QByteArray &bytes);
    void clear();
    // Why the last load or parse was refused; empty when it was not.
    QString error() const { return strError; }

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
    // "..", no "/", "\" or control character.
    static bool isFolderName(const QString &name);
    // The first control character of the text other than tab and line ends; -1 when there is none.
    static qsizetype firstControl(const QString &text);

    // Creates the move-to folder (whole path) and each group folder directly below it. Returns false
    // when the move-to folder is missing afterwards; groups whose folder could not be made are listed.
    bool createFolders(QStringList *failedGroups) const;

private:
    QString strMoveToDir;
    QList<CategoryRule> lRules;
    QStringList lGroups;
    QStringList lProblems;
    QString strError;
};
