// The settings file: the current Qt ini format ("gen") and the old tab-separated
// format ("org", read only), and the printf pattern guard of SIM_VAL_FORMAT.
#include "AppSettings.h"
#include "CoreLog.h"
#include "Logger.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QTextStream>

#include <cmath>

namespace {

QMutex gPathMutex;
QString gRememberedPath;

// Element type of the settings kept as a QVariantList.
int listElementType(int id) {
    switch (id) {
    case FRM_B_MODE_ORG_LIST:
        return QMetaType::Bool;
    case GRP_SIM_TYPE_LIST:
        return QMetaType::Int;
    case VIEW_SIM_VAL_VALID_LIST:
    case VIEW_SIM_VAL_LIMIT_HIGH_LIST:
    case VIEW_SIM_VAL_LIMIT_LOW_LIST:
    case VIEW_SIM_VAL_LIMIT_EDGE_LIST:
        return QMetaType::Double;
    default:
        return QMetaType::UnknownType;
    }
}

// QSettings decodes a value that reads "@Variant(...)" from binary, and a forged one can ask for
// gigabytes before it fails; "@ByteArray(...)" is raw bytes. No setting holds either (every value is
// plain text, a number, a bool or a list of them), so lines whose value holds one are taken out of
// the text before QSettings sees it. Every section counts: QSettings parses them all when it writes.
struct IniScan {
    QByteArray clean;
    QStringList droppedKeys;
};

// The value as QSettings will unescape it, as far as a marker hidden behind escapes matters: "\x"
// with hex digits and "\" with octal digits stand for one character, any other escape for the
// character after the backslash.
QString unescapedForScan(const QByteArray &value) {
    const QString v = QString::fromUtf8(value);
    auto digit = [](QChar c, int base) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9' && u - '0' < base) return int(u - '0');
        if (base == 16 && u >= 'a' && u <= 'f') return int(u - 'a' + 10);
        if (base == 16 && u >= 'A' && u <= 'F') return int(u - 'A' + 10);
        return -1;
    };
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) != QLatin1Char('\\') || i + 1 >= v.size()) {
            out += v.at(i);
            continue;
        }
        ++i;
        const int base = v.at(i) == QLatin1Char('x') ? 16 : digit(v.at(i), 8) >= 0 ? 8 : 0;
        if (base == 0) {
            out += v.at(i);
            continue;
        }
        qsizetype k = base == 16 ? i + 1 : i;
        uint code = 0;
        for (int d; k < v.size() && (d = digit(v.at(k), base)) >= 0; ++k)
            code = qMin(code * uint(base) + uint(d), 0xFFFFu + 1);
        out += code > 0xFFFF ? QChar(QChar::ReplacementCharacter) : QChar(char16_t(code));
        i = k - 1;
    }
    return out;
}

IniScan scanIni(const QByteArray &bytes) {
    IniScan scan;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line that ends in a backslash goes on in the next one.
        qsizetype last = i;
        QByteArray logical = lines.at(i);
        while (logical.trimmed().endsWith('\\') && last + 1 < lines.size()) {
            logical = logical.trimmed().chopped(1) + lines.at(++last);
        }
        const QByteArray t = logical.trimmed();
        const qsizetype eq = t.indexOf('=');
        bool drop = false;
        if (!t.isEmpty() && t.at(0) != ';' && t.at(0) != '#' && t.at(0) != '[' && eq > 0) {
            const QString value = unescapedForScan(t.mid(eq + 1));
            drop = value.contains(QLatin1String("@Variant(")) || value.contains(QLatin1String("@ByteArray("));
            if (drop) scan.droppedKeys.append(QString::fromUtf8(t.left(eq).trimmed()));
        }
        for (qsizetype k = i; k <= last; ++k) {
            if (!drop) scan.clean += lines.at(k);
            if (!drop && k + 1 < lines.size()) scan.clean += '\n';
        }
        i = last;
    }
    return scan;
}

void warnDropped(const QString &path, const QStringList &keys) {
    for (const QString &key : keys) {
        const QString msg = QStringLiteral("settings file %1: the value of %2 is a binary value (@Variant or "
                                           "@ByteArray), which no setting takes; the default is used")
                                .arg(path, key);
        qCWarning(lcCore).noquote() << msg;
        Logger::warning(msg);
    }
}

bool isRemovedOnSave(int id) {
    return id == VERSION || id == BIN_DIR || id == B_LOG;
}
bool isSkippedOnSave(int id) {
    return id == WEK;
}

} // namespace

QString AppSettings::rememberedPath() {
    QMutexLocker l(&gPathMutex);
    return gRememberedPath;
}

void AppSettings::setRememberedPath(const QString &path) {
    QMutexLocker l(&gPathMutex);
    gRememberedPath = path;
}

bool AppSettings::load(const QString &path) {
    QString p;
    if (!path.isEmpty()) {
        p = path;
        setRememberedPath(path);
    } else {
        p = getString(BIN_DIR) + QLatin1Char('/') + defaultFileName();
        const QString remembered = rememberedPath();
        if (!remembered.isEmpty()) p = remembered;
    }
    // No file: the defaults stay and remain marked changed, so the first save creates it.
    if (!QFileInfo::exists(p)) return false;

    const QString format = iniFormat(p);
    bool read = false;
    if (format == QLatin1String("gen")) {
        readIni(p);
        read = true;
    } else if (format == QLatin1String("org")) {
        readOldIni(p);
        read = true;
    }
    setChanged(false);
    return read;
}

QString AppSettings::iniFormat(const QString &path) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    if (f.size() == 0) return QString();
    QTextStream ts(&f);
    const QString first = ts.readLine().toLower();
    if (first == QLatin1String("[general]")) return QStringLiteral("gen");
    if (first.startsWith(QLatin1String("lang\ts"))) return QStringLiteral("org");
    return QString();
}

void AppSettings::readIni(const QString &path) {
    // QSettings reads a copy without the binary values when the file holds any.
    QTemporaryFile cleaned;
    QString readPath = path;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const IniScan scan = scanIni(f.readAll());
            if (!scan.droppedKeys.isEmpty()) {
                warnDropped(path, scan.droppedKeys);
                if (!cleaned.open() || cleaned.write(scan.clean) != scan.clean.size() || !cleaned.flush()) return;
                readPath = cleaned.fileName();
            }
        }
    }
    {
        QSettings ini(readPath, QSettings::IniFormat);
        ini.sync();
        WriteLock l(this);
        for (int id = 1; id < SETTING_END; ++id) {
            const QString key = QString::fromLatin1(settingKeyName(id));
            if (!ini.contains(key)) continue;
            const QVariant v = ini.value(key);
            const QVariant cur = mValues.value(id);
            const int elemType = listElementType(id);

            if (elemType != QMetaType::UnknownType &&
                (cur.typeId() == QMetaType::QVariantList || !cur.isValid())) {
                // A one-item list comes back as a plain value, an empty one as an invalid value.
                QVariantList items;
                if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
                    items = v.toList();
                else if (v.isValid())
                    items.append(v);
                if (!items.isEmpty() && items.first().typeId() == elemType) {
                    mValues.insert(id, items);
                } else {
                    QVariantList out;
                    for (QVariant item : std::as_const(items))
                        if (item.convert(QMetaType(elemType))) out.append(item);
                    mValues.insert(id, out);
                }
                continue;
            }

            if (!v.isValid()) {
                // QSettings writes an empty list as an invalid value; without this an emptied
                // list would come back as its default at the next start.
                if (cur.typeId() == QMetaType::QStringList) mValues.insert(id, QStringList());
                continue;
            }
            if (!cur.isValid() || v.typeId() == cur.typeId()) {
                mValues.insert(id, v);
                continue;
            }
            QVariant converted = v;
            if (converted.convert(cur.metaType())) mValues.insert(id, converted);
        }
    }
    normalize();
}

void AppSettings::readOldIni(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QStringDecoder decoder(QStringConverter::System);
    const QString text = decoder.decode(f.readAll());
    f.close();

    static const QRegularExpression ws(QStringLiteral("\\s"));
    QMap<int, QVariant> read;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty()) continue;
        const QStringList fields = line.split(ws);
        const QString key = fields.at(0);
        const int id = settingIdOfKey(key);
        if (id <= SETTING_INI || id >= SETTING_END) continue;
        if (fields.size() < 2) continue;
        const QString type = fields.at(1);
        if (type == QLatin1String("S")) {
            const qsizetype at = line.indexOf(QLatin1Char('S'), key.size());
            read.insert(id, line.mid(at + 1).trimmed());
        } else if (type == QLatin1String("SL")) {
            read.insert(id, QStringList(fields.mid(2)));
        } else if (type == QLatin1String("CL")) {
            QVariantList colors;
            for (const QString &name : fields.mid(2))
                colors.append(QColor(name));
            read.insert(id, colors);
        } else if (fields.size() >= 3) {
            const QString value = fields.at(2);
            if (type == QLatin1String("I")) {
                read.insert(id, value.toInt());
            } else if (type == QLatin1String("D")) {
                read.insert(id, value.toDouble());
            } else if (type == QLatin1String("B")) {
                bool ok = false;
                const int i = value.toInt(&ok);
                read.insert(id, ok && i != 0);
            } else if (type == QLatin1String("C")) {
                read.insert(id, QColor(value));
            }
        }
    }
    {
        WriteLock l(this);
        for (auto it = read.constBegin(); it != read.constEnd(); ++it)
            mValues.insert(it.key(), it.value());
    }
    normalize();
}

bool AppSettings::save(const QString &path) {
    quint64 serial = 0;
    {
        QReadLocker l(&lock);
        if (!bChanged) return true;
        serial = nChangeSerial;
    }
    QString p;
    if (!path.isEmpty()) {
        p = path;
        setRememberedPath(path);
    } else {
        p = QCoreApplication::applicationDirPath() + QLatin1Char('/') + defaultFileName();
        const QString remembered = rememberedPath();
        if (!remembered.isEmpty()) p = remembered;
    }
    if (!writeIni(p)) {
        // Keep the changed flag so that a later save tries again.
        const QString msg = QStringLiteral("settings could not be written to %1").arg(p);
        qCWarning(lcCore).noquote() << msg;
        Logger::warning(msg);
        return false;
    }
    WriteLock l(this);
    if (nChangeSerial == serial) bChanged = false;
    return true;
}

bool AppSettings::writeIni(const QString &path) {
    QMap<int, QVariant> snapshot;
    {
        QReadLocker l(&lock);
        snapshot = mValues;
    }
    // QSettings parses every value of the file it writes into: the binary ones go first.
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const IniScan scan = scanIni(f.readAll());
            f.close();
            if (!scan.droppedKeys.isEmpty()) {
                warnDropped(path, scan.droppedKeys);
                QSaveFile out(path);
                if (!out.open(QIODevice::WriteOnly) || out.write(scan.clean) != scan.clean.size() || !out.commit())
                    return false;
            }
        }
    }
    QSettings::Status status;
    {
        QSettings ini(path, QSettings::IniFormat);
        for (int id = 1; id < SETTING_END; ++id) {
            const QString key = QString::fromLatin1(settingKeyName(id));
            if (isRemovedOnSave(id)) {
                if (ini.contains(key)) ini.remove(key);
            } else if (!isSkippedOnSave(id)) {
                ini.setValue(key, snapshot.value(id));
            }
        }
        ini.sync();
        status = ini.status();
    }
    if (status == QSettings::FormatError) {
        // The old file did not parse (an old-format file, say); QSettings still writes, but the
        // first error is the one it keeps, so look at what reached the disk.
        return iniFormat(path) == QLatin1String("gen");
    }
    return status == QSettings::NoError;
}

bool isSafeSimValFormat(const QString &format) {
    if (format.isEmpty() || format.size() > 64) return false;
    int conversions = 0;
    const qsizetype n = format.size();
    qsizetype i = 0;
    auto isDigit = [&](qsizetype k) {
        return k < n && format.at(k) >= QLatin1Char('0') && format.at(k) <= QLatin1Char('9');
    };
    while (i < n) {
        const QChar c = format.at(i);
        if (c == QChar::Null) return false;
        if (c != QLatin1Char('%')) {
            ++i;
            continue;
        }
        ++i;
        if (i < n && format.at(i) == QLatin1Char('%')) {
            ++i;
            continue;
        }
        while (i < n && QStringLiteral("-+ 0#").contains(format.at(i)))
            ++i;
        // Width and precision of at most two digits keep the output small.
        int digits = 0;
        while (isDigit(i) && digits < 3) {
            ++i;
            ++digits;
        }
        if (digits > 2) return false;
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            digits = 0;
            while (isDigit(i) && digits < 3) {
                ++i;
                ++digits;
            }
            if (digits > 2) return false;
        }
        if (i < n && format.at(i) == QLatin1Char('l')) ++i;
        if (i >= n || !QStringLiteral("fFeEgG").contains(format.at(i))) return false;
        ++i;
        ++conversions;
    }
    return conversions == 1;
}

namespace {
// Pair values take few distinct values (a hash similarity is a count of bits) and are
// formatted by the thousand: each thread keeps the texts made with its last format.
struct SimValTexts {
    QString format;
    bool safe = false;
    QHash<double, QString> byValue;
    QHash<double, QByteArray> latin1ByValue;
};

// The calling thread's texts, those of another format dropped.
SimValTexts &simValTextsOf(const QString &format) {
    thread_local SimValTexts texts;
    if (texts.format != format) {
        texts.format = format;
        texts.safe = isSafeSimValFormat(format);
        texts.byValue.clear();
        texts.latin1ByValue.clear();
    }
    return texts;
}

QString formatSimValOnce(const QString &format, bool safe, double v) {
    return safe ? QString::asprintf(format.toUtf8().constData(), v) : QString::asprintf("%4.2f", v);
}

// Zero, negative and odd values are formatted each time (-0.0 and 0.0 differ in text).
bool keepsSimValText(double v) {
    return v > 0.0 && std::isfinite(v);
}

// The pair-value format, read again only once a setting may have changed (the serial first: a
// change meanwhile makes the next call read).
const QString &simValFormat() {
    thread_local quint64 seen = 0;
    thread_local QString format;
    const quint64 now = AppSettings::writeSerial();
    if (now != seen) {
        format = settingString(SIM_VAL_FORMAT);
        seen = now;
    }
    return format;
}
} // namespace

QString formatSimValWith(const QString &format, double v) {
    if (!keepsSimValText(v)) return formatSimValOnce(format, isSafeSimValFormat(format), v);
    SimValTexts &texts = simValTextsOf(format);
    const auto it = texts.byValue.constFind(v);
    if (it != texts.byValue.cend()) return it.value();
    const QString text = formatSimValOnce(format, texts.safe, v);
    if (texts.byValue.size() >= 4096) texts.byValue.clear();
    texts.byValue.insert(v, text);
    return text;
}

QByteArray formatSimValLatin1(double v) {
    const QString &format = simValFormat();
    if (!keepsSimValText(v)) return formatSimValWith(format, v).toLatin1();
    // Kept as well: each new pair would otherwise copy its text once more.
    SimValTexts &texts = simValTextsOf(format);
    const auto it = texts.latin1ByValue.constFind(v);
    if (it != texts.latin1ByValue.cend()) return it.value();
    const QByteArray text = formatSimValWith(format, v).toLatin1();
    if (texts.latin1ByValue.size() >= 4096) texts.latin1ByValue.clear();
    texts.latin1ByValue.insert(v, text);
    return text;
}

QString formatSimVal(double v) {
    return formatSimValWith(simValFormat(), v);
}
