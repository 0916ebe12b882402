/*
 * Turns the text of a category file into an ordered list of wildcard rules and finds the first one
 * that fits a path. Input passes from load() through parse() and decode() to parseText(), and a
 * refused file leaves the rules empty with a reason in strError. A bad line, by contrast, costs
 * only that line and adds to lProblems. match() changes no member, which matters because
 * RuleMatchPool calls it from several threads at once. createFolders() is the one method here that
 * writes to disk.
 */
#include "CategoryRules.h"

#include "AuxFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

bool CategoryRules::isFolderName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    // Control characters (a tab or an escape too) make names no one can type or see.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

QString CategoryRules::decode(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work when the result is converted to QString, so hasError() means
    // something only after this assignment.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder local(QStringDecoder::System);
    return local.decode(bytes);
}

qsizetype CategoryRules::firstControl(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            return i;
    }
    return -1;
}

void CategoryRules::clear() {
    strMoveToDir.clear();
    lRules.clear();
    lGroups.clear();
    lProblems.clear();
    strError.clear();
}

bool CategoryRules::load(const QString &path) {
    clear();
    // A category file is a few lines; anything near this size was picked by mistake.
    constexpr qint64 kMaxSize = 4 * 1024 * 1024;
    QByteArray bytes;
    // Read without blocking on a pipe and without taking what is no regular file.
    if (!readSmallFile(path, kMaxSize, bytes)) {
        const QFileInfo fi(path);
        QString why = tr("it cannot be read");
        // Only the wording depends on these checks; the load has failed already. The file is
        // opened again last, once it is known to be regular, because opening a pipe could block.
        if (!fi.isFile()) {
            why = tr("it is not a regular file");
        } else if (fi.size() > kMaxSize) {
            why = tr("it is larger than %1 MB").arg(kMaxSize / (1024 * 1024));
        } else {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) why += QStringLiteral(" (") + f.errorString() + QLatin1Char(')');
        }
        strError = why;
        return false;
    }
    return parse(bytes);
}

bool CategoryRules::parse(const QByteArray &bytes) {
    return parseText(decode(bytes));
}

bool CategoryRules::parseText(const QString &text) {
    clear();
    if (const qsizetype at = firstControl(text); at >= 0) {
        const qsizetype line = text.left(at).count(QLatin1Char('\n')) + 1;
        strError = tr("it is not a text file (control character U+%1 on line %2)")
                       .arg(text.at(at).unicode(), 4, 16, QLatin1Char('0'))
                       .arg(line);
        return false;
    }
    // Either line end works: split at "\n" and let the trim take a "\r".
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool haveMoveTo = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        // Counted over all lines, comments and blank ones too, so the number agrees with what an
        // editor shows.
        const int lineNo = i + 1;
        if (!haveMoveTo) {
            haveMoveTo = true;
            strMoveToDir = absCleanPath(line);
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 2) continue;
        CategoryRule rule;
        rule.pattern = fields.at(0).trimmed();
        rule.group = fields.at(1).trimmed();
        rule.line = lineNo;
        if (!rule.group.isEmpty() && !isFolderName(rule.group)) {
            lProblems.append(QStringLiteral("line %1: group \"%2\" is not a single folder name")
                                 .arg(lineNo)
                                 .arg(rule.group));
            continue;
        }
        rule.matcher = WildcardMatcher(QLatin1Char('*') + rule.pattern + QLatin1Char('*'));
        if (!rule.matcher.isValid()) {
            lProblems.append(QStringLiteral("line %1: pattern \"%2\" is not valid: %3")
                                 .arg(lineNo)
                                 .arg(rule.pattern, rule.matcher.errorString()));
            continue;
        }
        // Reached only by accepted rules, so createFolders() makes no folder for a refused line.
        // The order of lRules is the priority used by match().
        if (!lGroups.contains(rule.group)) lGroups.append(rule.group);
        lRules.append(rule);
    }
    // True even when lines were refused or no rule was found; callers tell by problems() and
    // isEmpty().
    return true;
}

QStringList CategoryRules::patterns() const {
    QStringList out;
    for (const CategoryRule &r : lRules)
        out.append(r.pattern);
    return out;
}

QStringList CategoryRules::patternGroups() const {
    QStringList out;
    for (const CategoryRule &r : lRules)
        out.append(r.group);
    return out;
}

// Tries the rules in file order on one prepared text. With "cat" before "cat/red", the path
// "/p/cat/red/x" gives 0, so a narrower rule has to stand first in the file. The index is valid
// for rules(), patterns() and patternGroups() alike.
int CategoryRules::match(const QString &path) const {
    const WildcardText subject(path);
    for (int i = 0; i < lRules.size(); ++i) {
        if (lRules.at(i).matcher.matches(subject)) return i;
    }
    return -1;
}

bool CategoryRules::createFolders(QStringList *failedGroups) const {
    if (strMoveToDir.isEmpty()) return false;
    if (!isDir(strMoveToDir) && !QDir().mkpath(strMoveToDir)) return false;
    if (!isDir(strMoveToDir)) return false;
    QDir base(strMoveToDir);
    for (const QString &g : lGroups) {
        if (g.isEmpty() || isDir(joinPath(strMoveToDir, g))) continue;
        // A group that fails does not change the result: true means only that the move-to folder
        // exists, and failedGroups, which may be null, names the failures.
        if (!base.mkdir(g) && failedGroups) failedGroups->append(g);
    }
    return true;
}
