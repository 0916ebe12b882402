#include "CategoryRules.h"

#include "AuxFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

bool CategoryRules::isFolderName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString CategoryRules::decode(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder local(QStringDecoder::System);
    return local.decode(bytes);
}

void CategoryRules::clear() {
    strMoveToDir.clear();
    lRules.clear();
    lGroups.clear();
    lProblems.clear();
}

bool CategoryRules::load(const QString &path) {
    clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    parse(f.readAll());
    return true;
}

void CategoryRules::parse(const QByteArray &bytes) {
    parseText(decode(bytes));
}

void CategoryRules::parseText(const QString &text) {
    clear();
    // Either line end works: split at "\n" and let the trim take a "\r".
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool haveMoveTo = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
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
        if (!lGroups.contains(rule.group)) lGroups.append(rule.group);
        lRules.append(rule);
    }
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
        if (!base.mkdir(g) && failedGroups) failedGroups->append(g);
    }
    return true;
}
